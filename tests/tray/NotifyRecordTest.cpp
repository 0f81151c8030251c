// SPDX-License-Identifier: MIT
// The notify-icon record the control builds, byte for byte.
#include <gtest/gtest.h>

#include "platform/notifyicon/AnsiText.h"
#include "platform/notifyicon/NotifyIcon.h"
#include "tray/SysTray.h"

namespace rec = notifyicon::record;

namespace {

QByteArray field(const QByteArray& record, int offset, int size)
{
    return record.mid(offset, size);
}

// The text of a field up to its NUL, as raw bytes.
QByteArray text(const QByteArray& record, int offset, int size)
{
    const QByteArray f = field(record, offset, size);
    return f.left(f.indexOf('\0'));
}

} // namespace

TEST(AnsiText, ChineseIsGbkAndCutsStopBeforeTheNulWithoutSplittingACharacter)
{
    const struct
    {
        const char* text;
        int fieldSize;
        QByteArray expected;
    } cases[] = {
        {"Scrivora", 16, QByteArray("Scrivora")},
        {"托盘", 16, QByteArray("\xcd\xd0\xc5\xcc")},
        {"abcdef", 4, QByteArray("abc")},
        {"托盘控件", 6, QByteArray("\xcd\xd0\xc5\xcc")},       // 5 bytes of room: two characters
        {"a托盘", 5, QByteArray("a\xcd\xd0\xc5\xcc").left(3)}, // never half of "盘"
        {"", 8, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray f = ansitext::toField(QString::fromUtf8(c.text), c.fieldSize);
        ASSERT_EQ(f.size(), c.fieldSize);
        EXPECT_EQ(f.left(f.indexOf('\0')), c.expected);
        EXPECT_EQ(f.back(), '\0');
    }
    EXPECT_EQ(ansitext::fromField(ansitext::toField(QStringLiteral("有新文章"), 64).constData(), 64),
              QStringLiteral("有新文章"));
    // A character GBK has no place for becomes "?".
    EXPECT_EQ(ansitext::toField(QStringLiteral("a😀b"), 8).left(3), QByteArray("a?b"));
}

TEST(NotifyRecord, FieldsForTipAndBalloonModes)
{
    SysTray tray;
    tray.setTrayToolTip(QStringLiteral("Scrivora 文章"));
    tray.setTipTitle(QStringLiteral("提示"));
    tray.setTipIcon(SysTray::ICON_WARNING);
    tray.setTipTimeOut(4000);

    // Tip mode: the text is the hover tip; the balloon fields stay empty.
    const QByteArray tip = tray.notifyRecord(false);
    ASSERT_EQ(tip.size(), 488);
    EXPECT_EQ(rec::readU32(tip, 0), 488u);
    EXPECT_EQ(rec::readU32(tip, 4), tray.hWnd());
    EXPECT_EQ(rec::readU32(tip, 8), 0u);
    EXPECT_EQ(rec::readU32(tip, 12), 1u | 2u | 4u);
    EXPECT_EQ(rec::readU32(tip, 16), 1025u);
    EXPECT_NE(rec::readU32(tip, 20), 0u);
    EXPECT_EQ(text(tip, 24, 128), QByteArray("Scrivora \xce\xc4\xd5\xc2"));
    EXPECT_EQ(rec::readU32(tip, 152), 0u);
    EXPECT_EQ(rec::readU32(tip, 156), 0u);
    EXPECT_EQ(field(tip, 160, 256), QByteArray(256, '\0'));
    EXPECT_EQ(rec::readU32(tip, 416), 4000u);
    EXPECT_EQ(field(tip, 420, 64), QByteArray(64, '\0'));
    EXPECT_EQ(rec::readU32(tip, 484), 2u);
    // Asking for the balloon in tip mode changes nothing.
    EXPECT_EQ(tray.notifyRecord(true), tip);

    // Balloon mode: the hover tip is empty and the text and title go to the balloon.
    tray.setTipBleb(true);
    const QByteArray shown = tray.notifyRecord(true);
    EXPECT_EQ(rec::readU32(shown, 12), 1u | 2u | 4u | 8u | 16u);
    EXPECT_EQ(field(shown, 24, 128), QByteArray(128, '\0'));
    EXPECT_EQ(text(shown, 160, 256), QByteArray("Scrivora \xce\xc4\xd5\xc2"));
    EXPECT_EQ(text(shown, 420, 64), QByteArray("\xcc\xe1\xca\xbe"));
    EXPECT_EQ(rec::readU32(shown, 416), 4000u);
    // An update that does not ask for the balloon leaves its flags out.
    EXPECT_EQ(rec::readU32(tray.notifyRecord(false), 12), 1u | 2u | 4u);

    // No text: no tip flag, and no balloon flags even when asked.
    tray.setTrayToolTip(QString());
    EXPECT_EQ(rec::readU32(tray.notifyRecord(true), 12), 1u | 2u);
    tray.setTipBleb(false);
    EXPECT_EQ(rec::readU32(tray.notifyRecord(false), 12), 1u | 2u);
}

TEST(NotifyRecord, LongTextsAreCutToTheirFieldsWithTheNulCounted)
{
    SysTray tray;
    tray.setTrayToolTip(QString(300, u'x'));
    tray.setTipTitle(QString(100, u'y'));
    EXPECT_EQ(text(tray.notifyRecord(false), 24, 128), QByteArray(127, 'x'));
    tray.setTipBleb(true);
    const QByteArray balloon = tray.notifyRecord(true);
    EXPECT_EQ(text(balloon, 160, 256), QByteArray(255, 'x'));
    EXPECT_EQ(text(balloon, 420, 64), QByteArray(63, 'y'));

    // Two bytes a character: 63 characters fill 126 of the tip's 127 bytes of room.
    tray.setTipBleb(false);
    tray.setTrayToolTip(QString(100, QChar(0x6587)));
    EXPECT_EQ(text(tray.notifyRecord(false), 24, 128).size(), 126);
}
