// SPDX-License-Identifier: MIT
#pragma once

// The floating window, top-most windows, window positions and the clipboard hand-over need X11.
// In a Wayland session the program goes through XWayland unless the user chose a platform (the
// QT_QPA_PLATFORM variable or a -platform argument). Call before the application object is made.
void PreferX11WindowSystem(int argc, char** argv);
