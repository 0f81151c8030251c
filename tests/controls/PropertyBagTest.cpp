// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "controls/PropertyBag.h"

TEST(PropertyBag, ReadsDefaultForMissingNameAndMatchesNamesWithoutCase)
{
    PropertyBag bag;
    bag.WriteProperty("Style3dColor1", 0x123456u, 0x80000012u);
    EXPECT_EQ(bag.ReadProperty("Style3DColor1", 0).toUInt(), 0x123456u);
    EXPECT_EQ(bag.ReadProperty("MouseOnColor", 0x80000012u).toUInt(), 0x80000012u);
    EXPECT_FALSE(bag.ReadProperty("Nothing").isValid());
}

TEST(PropertyBag, ValueEqualToDefaultIsNotWrittenAndReplacesAnEarlierEntry)
{
    PropertyBag bag;
    bag.WriteProperty("Caption", QStringLiteral("确定"), QStringLiteral("我的按钮"));
    ASSERT_TRUE(bag.contains("Caption"));
    bag.WriteProperty("caption", QStringLiteral("我的按钮"), QStringLiteral("我的按钮"));
    EXPECT_FALSE(bag.contains("Caption"));
    EXPECT_TRUE(bag.names().isEmpty());
}
