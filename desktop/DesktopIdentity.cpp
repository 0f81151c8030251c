// SPDX-License-Identifier: MIT
#include "desktop/DesktopIdentity.h"

#include "app/mainwindow/AppIcon.h"

#include <QApplication>

namespace identity {

QString DesktopFileName()
{
    return QStringLiteral(SCRIVORA_DESKTOP_ID);
}

QString WindowClass()
{
    return QStringLiteral(SCRIVORA_WM_CLASS);
}

// Answers "xcb" only when all three hold: no platform chosen by the user, WAYLAND_DISPLAY set and
// DISPLAY set. A plain X11 session (no WAYLAND_DISPLAY), a Wayland session without XWayland (no
// DISPLAY), or any QT_QPA_PLATFORM value gives empty.
QByteArray PlatformFor(const QByteArray& waylandDisplay, const QByteArray& x11Display,
                       const QByteArray& chosenPlatform)
{
    if (!chosenPlatform.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void PreferX11()
{
    const QByteArray platform =
        PlatformFor(qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM"));
    // Empty leaves QT_QPA_PLATFORM untouched, so a platform the user chose is never overwritten.
    // Setting it only has effect because Qt reads the variable later, when the application object
    // is made.
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

void Apply()
{
    QApplication::setApplicationName(WindowClass());
    QApplication::setApplicationVersion(QStringLiteral(SCRIVORA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Scrivora"));
    QApplication::setOrganizationDomain(QStringLiteral(SCRIVORA_DOMAIN));
    QGuiApplication::setDesktopFileName(DesktopFileName());
    QApplication::setWindowIcon(AppIcon());
}

} // namespace identity
