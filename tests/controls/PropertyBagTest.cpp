// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "controls/PropertyBag.h"

TEST(PropertyBag, ReadsDefaultForMissingNameAndMatchesNamesWithoutCase)
{
    PropertyBag bag;
    // The value differs from the default given, so it is stored.
    bag.WriteProperty(QStringLiteral("Style3dColor1"), 0x123456u, 0x80000012u);
    // The name is looked up without regard to case, so "3D" finds the entry written as "3d".
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Style3DColor1"), 0).toUInt(), 0x123456u);
    // A name never written returns the default passed to the read.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("MouseOnColor"), 0x80000012u).toUInt(), 0x80000012u);
    // Without a default, a missing name gives an invalid QVariant.
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Nothing")).isValid());
}

TEST(PropertyBag, ValueEqualToDefaultIsNotWrittenAndReplacesAnEarlierEntry)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("确定"), QStringLiteral("我的按钮"));
    ASSERT_TRUE(bag.contains(QStringLiteral("Caption")));
    // Writing the default, even under a name spelled in another case, removes the earlier entry
    // rather than storing it, leaving the bag empty.
    bag.WriteProperty(QStringLiteral("caption"), QStringLiteral("我的按钮"), QStringLiteral("我的按钮"));
    EXPECT_FALSE(bag.contains(QStringLiteral("Caption")));
    EXPECT_TRUE(bag.names().isEmpty());
}
