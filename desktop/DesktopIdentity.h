// SPDX-License-Identifier: MIT
// How the program names itself to the desktop.
#pragma once

#include <QString>

namespace identity {

// The base name of the installed .desktop file, also the Wayland app id and the AppStream id.
QString DesktopFileName();

// The class part of the X11 WM_CLASS property, which Qt takes from the application name; the
// desktop entry's StartupWMClass names it so the task bar puts the window under its launcher.
QString WindowClass();

// Sets application and organisation name, version, desktop file name and window icon.
// Call once, right after the application object is made and before any window exists.
void Apply();

} // namespace identity
