// SPDX-License-Identifier: MIT
// Reading Config.ini at start, through the library object.
#include "LibFixture.h"

#include "config/Config.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

class ConfigTest : public LibTest
{
protected:
    TempDir dir;
    // Declared after dir so its initializer can use it; ConfigPath puts Config.ini directly in the
    // given folder.
    QString path = config::ConfigPath(dir.path());

    // An ASSERT here ends only this helper on failure, not the calling test, so a failed write is
    // reported together with the expectations that follow.
    void set(const QString& key, const QString& value)
    {
        ASSERT_TRUE(lib->WriteIni(QStringLiteral("Config"), key, value, path));
    }
    QString get(const QString& key) { return lib->ReadIni(QStringLiteral("Config"), key, path); }
};

TEST_F(ConfigTest, FirstStartWritesTheNumericDefaults)
{
    EXPECT_EQ(path, dir.path() + QStringLiteral("/Config.ini"));
    // With no file yet, LoadConfig creates it and writes the two numeric defaults into it; the
    // other settings are checked only in the returned object.
    const config::ConfigSettings s = config::LoadConfig(*lib, path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(get(QStringLiteral("MAX_RECORD")), QStringLiteral("30"));
    EXPECT_EQ(get(QStringLiteral("FileSize")), QStringLiteral("10240000"));
    EXPECT_EQ(s.pageSize, QStringLiteral("30"));
    EXPECT_EQ(s.fileSizeLimit, QStringLiteral("10240000"));
    EXPECT_EQ(s.gridLines, true);
    EXPECT_EQ(s.typeTree, true);
    EXPECT_EQ(s.windowStyle, 2);
    EXPECT_EQ(s.suspend, false);
    EXPECT_EQ(s.cut, false);
    EXPECT_FALSE(s.bgPic);
    EXPECT_FALSE(s.bgColor);
}

TEST_F(ConfigTest, NumbersThatCannotBeUsedBecomeDefaults)
{
    // A value that is zero, negative, not wholly a number or above the limit (10000 for
    // MAX_RECORD, 2147483647 for FileSize) is replaced by its default, both in the result and in
    // the file; the limits themselves are kept.
    const struct
    {
        QString page, size;         // stored
        QString pageSeen, sizeSeen; // loaded
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("30"), QStringLiteral("10240000")},
        {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("10240000")},
        {QStringLiteral("-5"), QStringLiteral("-5"), QStringLiteral("30"), QStringLiteral("10240000")},
        {QStringLiteral("12x"), QStringLiteral("12x"), QStringLiteral("30"), QStringLiteral("10240000")},
        {QStringLiteral("10001"), QStringLiteral("2147483648"), QStringLiteral("30"),
         QStringLiteral("10240000")},
        {QStringLiteral("10000"), QStringLiteral("2147483647"), QStringLiteral("10000"),
         QStringLiteral("2147483647")},
        {QStringLiteral("50"), QStringLiteral("2048"), QStringLiteral("50"), QStringLiteral("2048")},
    };
    for (const auto& c : cases) {
        set(QStringLiteral("MAX_RECORD"), c.page);
        set(QStringLiteral("FileSize"), c.size);
        const config::ConfigSettings s = config::LoadConfig(*lib, path);
        EXPECT_EQ(s.pageSize, c.pageSeen) << c.page.toStdString();
        EXPECT_EQ(get(QStringLiteral("MAX_RECORD")), c.pageSeen) << c.page.toStdString();
        EXPECT_EQ(s.fileSizeLimit, c.sizeSeen) << c.size.toStdString();
        EXPECT_EQ(get(QStringLiteral("FileSize")), c.sizeSeen) << c.size.toStdString();
    }
}

TEST_F(ConfigTest, BooleanKeysFollowTheUpperCaseRule)
{
    using Member = std::optional<bool> config::ConfigSettings::*;
    // Cases run in order on the same file, so each key keeps what the last case stored:
    // "Suspend=1" overwrites the line written as "SuSpend", since keys match in any case, and
    // reads as unset.
    const struct
    {
        const char* key;
        Member member;
        QString stored;
        // True or false in any letter case maps to that value, other text such as "yes" or "1"
        // leaves it unset, and an empty value gives the key's default, true for GridLines and
        // false for Cut.
        std::optional<bool> loaded;
    } cases[] = {
        {"GridLines", &config::ConfigSettings::gridLines, QStringLiteral("false"), false},
        {"GridLines", &config::ConfigSettings::gridLines, QStringLiteral("TRUE"), true},
        {"GridLines", &config::ConfigSettings::gridLines, QStringLiteral("yes"), std::nullopt},
        {"GridLines", &config::ConfigSettings::gridLines, QStringLiteral(""), true},
        {"TypeTree", &config::ConfigSettings::typeTree, QStringLiteral("False"), false},
        {"SuSpend", &config::ConfigSettings::suspend, QStringLiteral("True"),
         true}, // written spelling, read as "Suspend"
        {"Suspend", &config::ConfigSettings::suspend, QStringLiteral("1"), std::nullopt},
        {"Cut", &config::ConfigSettings::cut, QStringLiteral("true"), true},
        {"Cut", &config::ConfigSettings::cut, QStringLiteral(""), false},
    };
    for (const auto& c : cases) {
        set(QString::fromUtf8(c.key), c.stored);
        const config::ConfigSettings s = config::LoadConfig(*lib, path);
        EXPECT_EQ(s.*c.member, c.loaded) << c.key << "=" << c.stored.toStdString();
    }
}

TEST_F(ConfigTest, PictureColourAndWindowState)
{
    const QString picture = dir.file(QStringLiteral("bg.jpg"));
    // Creates an empty file, since only a picture path that exists is loaded.
    QFile(picture).open(QIODevice::WriteOnly);

    set(QStringLiteral("BgPic"), picture);
    set(QStringLiteral("BgColor"), QStringLiteral("15769725"));
    set(QStringLiteral("WindowStyle"), QStringLiteral("0"));
    config::ConfigSettings s = config::LoadConfig(*lib, path);
    EXPECT_EQ(s.bgPic, picture);
    // The colour is stored as a decimal number: 15769725 is 0xF0A07D.
    EXPECT_EQ(s.bgColor, 0xF0A07Du);
    EXPECT_EQ(s.windowStyle, 0);

    // Unusable values are skipped and the keys stay as they are.
    set(QStringLiteral("BgPic"), dir.file(QStringLiteral("gone.jpg")));
    set(QStringLiteral("BgColor"), QStringLiteral("blue"));
    set(QStringLiteral("WindowStyle"), QStringLiteral("max"));
    // Unlike MAX_RECORD and FileSize, none of these gets a default: the result holds no value at
    // all, even windowStyle, which was 2 on first start.
    s = config::LoadConfig(*lib, path);
    EXPECT_FALSE(s.bgPic);
    EXPECT_FALSE(s.bgColor);
    EXPECT_FALSE(s.windowStyle);
    EXPECT_EQ(get(QStringLiteral("BgPic")), dir.file(QStringLiteral("gone.jpg")));
}

TEST_F(ConfigTest, WritersRecordBooleansAsText)
{
    // Booleans are written capitalized, False rather than false, which the reader accepts like any
    // other letter case.
    EXPECT_TRUE(config::WriteConfigBool(*lib, path, QStringLiteral("GridLines"), false));
    EXPECT_TRUE(config::WriteConfig(*lib, path, QStringLiteral("WindowStyle"), QStringLiteral("2")));
    EXPECT_EQ(get(QStringLiteral("GridLines")), QStringLiteral("False"));
    EXPECT_EQ(get(QStringLiteral("WindowStyle")), QStringLiteral("2"));
}

} // namespace
