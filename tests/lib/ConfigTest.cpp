// SPDX-License-Identifier: MIT
// Reading Config.ini at start, through the library object.
#include "LibFixture.h"

#include "app/config/Config.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

class ConfigTest : public LibTest
{
protected:
    TempDir dir;
    QString path = config::ConfigPath(dir.path());

    void set(const char* key, const QString& value)
    {
        ASSERT_TRUE(lib->WriteIni("Config", key, value, path));
    }
    QString get(const char* key) { return lib->ReadIni("Config", key, path); }
};

TEST_F(ConfigTest, FirstStartWritesTheNumericDefaults)
{
    EXPECT_EQ(path, dir.path() + "/Config.ini");
    const config::ConfigSettings s = config::LoadConfig(*lib, path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(get("MAX_RECORD"), "30");
    EXPECT_EQ(get("FileSize"), "10240000");
    EXPECT_EQ(s.pageSize, "30");
    EXPECT_EQ(s.fileSizeLimit, "10240000");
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
    const struct
    {
        QString page, size;         // stored
        QString pageSeen, sizeSeen; // loaded
    } cases[] = {
        {"abc", "abc", "30", "10240000"},
        {"0", "0", "30", "10240000"},
        {"-5", "-5", "30", "10240000"},
        {"12x", "12x", "30", "10240000"},
        {"10001", "2147483648", "30", "10240000"},
        {"10000", "2147483647", "10000", "2147483647"},
        {"50", "2048", "50", "2048"},
    };
    for (const auto& c : cases) {
        set("MAX_RECORD", c.page);
        set("FileSize", c.size);
        const config::ConfigSettings s = config::LoadConfig(*lib, path);
        EXPECT_EQ(s.pageSize, c.pageSeen) << c.page.toStdString();
        EXPECT_EQ(get("MAX_RECORD"), c.pageSeen) << c.page.toStdString();
        EXPECT_EQ(s.fileSizeLimit, c.sizeSeen) << c.size.toStdString();
        EXPECT_EQ(get("FileSize"), c.sizeSeen) << c.size.toStdString();
    }
}

TEST_F(ConfigTest, BooleanKeysFollowTheUpperCaseRule)
{
    using Member = std::optional<bool> config::ConfigSettings::*;
    const struct
    {
        const char* key;
        Member member;
        QString stored;
        std::optional<bool> loaded;
    } cases[] = {
        {"GridLines", &config::ConfigSettings::gridLines, "false", false},
        {"GridLines", &config::ConfigSettings::gridLines, "TRUE", true},
        {"GridLines", &config::ConfigSettings::gridLines, "yes", std::nullopt},
        {"GridLines", &config::ConfigSettings::gridLines, "", true},
        {"TypeTree", &config::ConfigSettings::typeTree, "False", false},
        {"SuSpend", &config::ConfigSettings::suspend, "True", true}, // written spelling, read as "Suspend"
        {"Suspend", &config::ConfigSettings::suspend, "1", std::nullopt},
        {"Cut", &config::ConfigSettings::cut, "true", true},
        {"Cut", &config::ConfigSettings::cut, "", false},
    };
    for (const auto& c : cases) {
        set(c.key, c.stored);
        const config::ConfigSettings s = config::LoadConfig(*lib, path);
        EXPECT_EQ(s.*c.member, c.loaded) << c.key << "=" << c.stored.toStdString();
    }
}

TEST_F(ConfigTest, PictureColourAndWindowState)
{
    const QString picture = dir.file("bg.jpg");
    QFile(picture).open(QIODevice::WriteOnly);

    set("BgPic", picture);
    set("BgColor", "15769725");
    set("WindowStyle", "0");
    config::ConfigSettings s = config::LoadConfig(*lib, path);
    EXPECT_EQ(s.bgPic, picture);
    EXPECT_EQ(s.bgColor, 0xF0A07Du);
    EXPECT_EQ(s.windowStyle, 0);

    // Unusable values are skipped and the keys stay as they are.
    set("BgPic", dir.file("gone.jpg"));
    set("BgColor", "blue");
    set("WindowStyle", "max");
    s = config::LoadConfig(*lib, path);
    EXPECT_FALSE(s.bgPic);
    EXPECT_FALSE(s.bgColor);
    EXPECT_FALSE(s.windowStyle);
    EXPECT_EQ(get("BgPic"), dir.file("gone.jpg"));
}

TEST_F(ConfigTest, WritersRecordBooleansAsText)
{
    EXPECT_TRUE(config::WriteConfigBool(*lib, path, "GridLines", false));
    EXPECT_TRUE(config::WriteConfig(*lib, path, "WindowStyle", "2"));
    EXPECT_EQ(get("GridLines"), "False");
    EXPECT_EQ(get("WindowStyle"), "2");
}

} // namespace
