// SPDX-License-Identifier: MIT
#include "platform/ui/WindowSystem.h"

#include <QByteArray>

#include <cstring>

void PreferX11WindowSystem(int argc, char** argv)
{
    // Nothing is changed outside a Wayland session or when QT_QPA_PLATFORM is already set.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Starts at 1 to skip the program name. Only the exact arguments "-platform" or "--platform"
    // count.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return;
    }
    // Qt reads the variable when the application object is made, which is why this must run before
    // that.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
