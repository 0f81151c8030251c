// SPDX-License-Identifier: MIT
// How the program names itself to the desktop.
#pragma once

#include <QByteArray>
#include <QString>

namespace identity {

// The base name of the installed .desktop file, also the Wayland app id and the AppStream id.
QString DesktopFileName();

// The class part of the X11 WM_CLASS property, which Qt takes from the application name; the
// desktop entry's StartupWMClass names it so the task bar puts the window under its launcher.
QString WindowClass();

// The platform plugin to ask Qt for, given the session's environment: "xcb" on a Wayland session
// with XWayland (the floating window, top-most windows and window positions need X11), unless the
// user chose a platform; empty to leave the choice to Qt.
QByteArray PlatformFor(const QByteArray& waylandDisplay, const QByteArray& x11Display,
                       const QByteArray& chosenPlatform);

// Applies PlatformFor to this process. Call before the application object is made.
void PreferX11();

// Sets application and organisation name, version, desktop file name and window icon.
// Call once, right after the application object is made and before any window exists.
void Apply();

} // namespace identity
