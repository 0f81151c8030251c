// SPDX-License-Identifier: MIT
// Settings changed while the disk is full: Config.ini cannot take them, and the user is told so
// instead of finding them reverted at the next start. On a small tmpfs of its own (needs root).
#include "DataFolder.h"
#include "SmallDisk.h"
#include "TempDir.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "lib/ScrivletLib.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellOpen.h"
#include "store/FrmOption.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsOnAFullDisk : public ::testing::Test
{
protected:
    // SetUp runs in a fixed order. It mounts the tmpfs over the data folder before anything is
    // written, so the data file and Config.ini land on the small disk. The main window starts
    // while there is still room, so start-up can write its defaults. Only then is the disk filled
    // and Config.ini captured. Without root, or when the mount is refused, the test skips before
    // any of this.
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        disk.emplace(folder.path(), "2m");
        if (!disk->mounted())
            GTEST_SKIP() << "this system refuses to mount a tmpfs here";
        folder.createDataFile();
        Global::SetLib(std::unique_ptr<_Scrivlet>(CreateScrivlet()));
        dialogs::resetSeam();
        shellopen::takeOpened();
        shutdown::reset();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(main->isVisible());
        // Drops whatever start-up showed, so expectToldNotSaved counts only the message raised by
        // the setting change under test.
        msgbox::takeShown();
        // Filling comes after start-up; filling earlier would make start-up itself fail to write
        // Config.ini.
        SmallDisk::fillUp(folder.file(QStringLiteral("filler")));
        ini = folder.file(QStringLiteral("Config.ini"));
        // readAll gives an empty array when the file cannot be opened, so the check below also
        // proves that Config.ini exists and has content.
        before = readAll(ini);
        ASSERT_FALSE(before.isEmpty());
    }
    void TearDown() override
    {
        // When SetUp skipped before starting the window, main is still nullptr and this delete
        // does nothing.
        delete main;
        Global::ReleaseLib();
        dialogs::resetSeam();
    }

    // The one message that says the settings were not saved, naming them.
    void expectToldNotSaved(const QStringList& names)
    {
        // takeShown empties the list, so each call inside a loop sees only the messages raised
        // since the previous call.
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("未能保存"))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(ini)) << shown[0].text.toStdString();
        for (const QString& name : names)
            EXPECT_TRUE(shown[0].text.contains(name)) << name.toStdString();
        EXPECT_EQ(shown[0].flags, int(msgbox::Exclamation));
        // Config.ini must match the snapshot byte for byte, so a truncated or partial write fails
        // here as well.
        EXPECT_EQ(readAll(ini), before);
    }

    DataFolder folder;
    // Declared after folder, so it is destroyed first and the tmpfs comes off before the folder
    // under it goes away.
    std::optional<SmallDisk> disk;
    // A separate temporary folder, so files made here do not use up the full disk.
    TempDir elsewhere;
    FrmMain* main = nullptr;
    QString ini;
    QByteArray before;
};

TEST_F(SettingsOnAFullDisk, EveryViewToggleSaysItsSettingWasNotSaved)
{
    // The picture lies on another disk; only Config.ini is on the full one.
    const QString picture = elsewhere.file(QStringLiteral("paper.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture, "PNG"));

    // prepare queues the answer that the action's dialog will take from the dialogs seam; it stays
    // empty for the plain toggles.
    const struct
    {
        const char* action;
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"ShowHideGd", "网格线", {}},
        {"ShowHideTree", "类别目录", {}},
        {"Suspend", "悬浮窗", {}},
        {"Cut", "监视剪切板", {}},
        {"LvBgColor", "列表背景色", [] { dialogs::setNextColor(QColor(0x10, 0x20, 0x30)); }},
        {"LvPic", "列表背景图", [&] { dialogs::setNextFileName(picture); }},
    };
    // All actions run against the same full disk, and each one must leave exactly one message
    // while Config.ini stays unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        auto* action = main->findChild<QAction*>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr);
        if (c.prepare)
            c.prepare();
        action->trigger();
        expectToldNotSaved({QString::fromUtf8(c.name)});
    }
}

TEST_F(SettingsOnAFullDisk, OptionsDialogSaysItsNumbersWereNotSaved)
{
    FrmOption dialog(main);
    dialog.show();
    dialog.typeNumbers(QStringLiteral("45"), QStringLiteral("2048000"));
    // One press of OK must report both numbers in a single message.
    dialog.CmdOk_Click();
    expectToldNotSaved({QStringLiteral("每页文章数"), QStringLiteral("附件大小限制")});
    // What was typed holds for this run.
    EXPECT_EQ(Settings::instance().pageSize(), 45);
    EXPECT_EQ(Settings::instance().fileSizeLimit(), 2048000);
}

} // namespace
