// SPDX-License-Identifier: MIT
// The platform the program asks for: X11 through XWayland on a Wayland session, unless the user
// chose one.
#include "desktop/DesktopIdentity.h"

#include <gtest/gtest.h>

TEST(Identity, PlatformOnEachKindOfSession)
{
    struct Case
    {
        const char* wayland;
        const char* x11;
        const char* chosen;
        const char* expected;
    };
    const Case cases[] = {
        {"wayland-0", ":0", "", "xcb"},     // Wayland with XWayland
        {"wayland-0", ":0", "wayland", ""}, // the user's choice stands
        {"wayland-0", "", "", ""},          // no XWayland: Qt's own choice
        {"", ":0", "", ""},                 // X11 session: xcb anyway
        {"", ":0", "offscreen", ""},        // tests
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wayland) + " | " + c.x11 + " | " + c.chosen);
        EXPECT_EQ(identity::PlatformFor(c.wayland, c.x11, c.chosen), QByteArray(c.expected));
    }
}
