// SPDX-License-Identifier: MIT
// Start-up and shutdown: the name check, the splash sequence, the login gate and the exit question.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/AppFont.h"
#include "app/startup/DataFileWatch.h"
#include "app/startup/FrmLogin.h"
#include "app/startup/FrmLogo.h"
#include "app/startup/ProgramStart.h"
#include "app/startup/QtTranslations.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ListLook.h"
#include "categories/CategoryPane.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Closes whatever windows a test left open, and forgets that shutdown ran.
class StartupTest : public ::testing::Test
{
protected:
    // The shutdown flag and the shown messages are global, so each test starts with both cleared.
    void SetUp() override
    {
        shutdown::reset();
        msgbox::takeShown();
    }
    void TearDown() override
    {
        // Closing first and then processing events lets close handlers, such as shutdown, run
        // before anything is deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::processEvents();
        // Deleting a window deletes its menus, which are top-level widgets of their own.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        // A QPointer becomes null once its widget has been deleted along with its parent window,
        // so a menu is never deleted twice; deleting null does nothing.
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        shutdown::reset();
        // Every answer queued with setNextAnswer must have been used by a message box.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
    }

    DataFolder folder;
};

// The main window the start sequence made, if any (TearDown deletes every window of a test).
FrmMain* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<FrmMain*>(w))
            return main;
    return nullptr;
}

// Drives the splash timers by hand, without an event loop. Timer1 ticks until it has stopped and
// Timer3 has started. Timer1 is restarted if it stops before that. Three Timer3 ticks then start
// Timer2, which ticks until it stops. The result is nullptr when the sequence ended at the login
// window instead of the main window.
FrmMain* runSplashToEnd(FrmLogo& logo)
{
    while (logo.Timer1.isActive() || !logo.Timer3.isActive()) {
        if (!logo.Timer1.isActive())
            logo.Timer1.start();
        logo.Timer1_Timer();
    }
    for (int i = 0; i < 3; ++i)
        logo.Timer3_Timer();
    EXPECT_TRUE(logo.Timer2.isActive());
    while (logo.Timer2.isActive())
        logo.Timer2_Timer();
    return mainWindow();
}

} // namespace

TEST(ExecutableName, OnlyScrivletInAnyLetterCaseIsAccepted)
{
    // Only the last path part counts, in any letter case and with or without ".exe"; a folder
    // named Scrivlet is not enough.
    const struct
    {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/opt/app/Scrivlet", true},   {"/opt/app/SCRIVLET", true}, {"scrivlet.exe", true},
        {"/opt/app/Scrivlet2", false}, {"/opt/app/Other", false},   {"/opt/Scrivlet/run", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecutableNameAccepted(QString::fromLatin1(c.path)), c.accepted) << c.path;
}

TEST_F(StartupTest, SplashFadesInHoldsFadesOutThenOpensTheMainWindowWithoutPassword)
{
    folder.createDataFile();
    auto* logo = new FrmLogo;
    // The timer is started only so that the loop condition, which reads isActive, holds; the ticks
    // themselves are called directly.
    logo->Timer1.start();
    int fadeInTicks = 0;
    while (logo->Timer1.isActive()) {
        logo->Timer1_Timer();
        ++fadeInTicks;
    }
    EXPECT_EQ(fadeInTicks, 26); // 0, 10, ... 250 shown; the level then clamps to 255
    EXPECT_EQ(logo->alphaLevel(), 255);
    EXPECT_TRUE(logo->Timer3.isActive());

    // Timer3 needs three ticks: Timer2 starts on the third and Timer3 stops.
    logo->Timer3_Timer();
    logo->Timer3_Timer();
    EXPECT_FALSE(logo->Timer2.isActive());
    logo->Timer3_Timer();
    EXPECT_TRUE(logo->Timer2.isActive());
    EXPECT_FALSE(logo->Timer3.isActive());

    while (logo->Timer2.isActive())
        logo->Timer2_Timer();
    FrmMain* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Global::LoginPassed);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Scrivora"));
    // Compares the 15 bytes of the data file from offset 4 with a fixed header, showing that the
    // file was created.
    EXPECT_EQ(folder.bytes(4, 15), QByteArray("Tavix Jet Dat\0\0", 15));
    EXPECT_TRUE(GridLines(widget<QTreeWidget>(main, "Lv1"))) << "grid lines are on without a setting";
}

TEST_F(StartupTest, StoredPasswordLeadsToLoginWhichAcceptsOnlyTheRightPassword)
{
    folder.createDataFile();
    const QString digest = Global::Lib().MD5(QStringLiteral("芝麻开门"));
    ASSERT_TRUE(WritePasswordSlot(folder.dataFile(), digest));

    FrmLogo logo;
    // Constructing the splash already loads the stored digest.
    EXPECT_EQ(Global::StoredPwdDigest, digest);
    // With a digest stored, the splash ends without a main window.
    EXPECT_EQ(runSplashToEnd(logo), nullptr);

    FrmLogin* login = nullptr;
    // Only a visible login window counts; the last one found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<FrmLogin*>(w); l && l->isVisible())
            login = l;
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->windowTitle(), QStringLiteral("登陆 - Scrivora"));

    login->TxtPass->setText(QStringLiteral("wrong"));
    QTest::keyClick(login->TxtPass, Qt::Key_Return);
    // A wrong password clears the box and opens nothing.
    EXPECT_TRUE(login->TxtPass->text().isEmpty());
    EXPECT_FALSE(Global::LoginPassed);
    EXPECT_EQ(mainWindow(), nullptr);

    login->TxtPass->setText(QStringLiteral("芝麻开门"));
    QTest::keyClick(login->TxtPass, Qt::Key_Return);
    EXPECT_TRUE(Global::LoginPassed);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    // Neither the wrong nor the right password raises a message.
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

TEST_F(StartupTest, ClosingTheLoginShutsDownWithoutBackupQuestion)
{
    folder.createDataFile();
    ASSERT_TRUE(WritePasswordSlot(folder.dataFile(), Global::Lib().MD5(QStringLiteral("pw"))));
    FrmLogo logo;
    runSplashToEnd(logo);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* login = qobject_cast<FrmLogin*>(w))
            login->close();
    EXPECT_TRUE(shutdown::hasRun());
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

TEST_F(StartupTest, ShutdownAsksTheBackupQuestionOnlyAfterAChange)
{
    folder.createDataFile();
    // Runs twice, once unchanged and once changed; hasRun stays set after a run, so it is reset
    // each round.
    for (bool changed : {false, true}) {
        shutdown::reset();
        auto* main = new FrmMain;
        const QString stale = folder.file(QStringLiteral("view.tmp"));
        QFile(stale).open(QIODevice::WriteOnly);
        *main->temporaryFiles() = {stale, folder.file(QStringLiteral("already-gone.tmp"))};
        Global::DataChanged = changed;
        if (changed)
            msgbox::setNextAnswer(msgbox::No);

        ShutdownApp();

        const auto shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), changed ? 1 : 0);
        if (changed) {
            EXPECT_EQ(shown[0].text, QStringLiteral("数据库内容已改变，是否备份数据库？"));
            EXPECT_EQ(shown[0].flags, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);
            EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
        }
        // DataChanged is cleared whether or not the question was asked.
        EXPECT_FALSE(Global::DataChanged);
        EXPECT_FALSE(QFile::exists(stale));
        EXPECT_TRUE(shutdown::hasRun());
        delete main;
    }
}

TEST_F(StartupTest, ClosingTheMainWindowRunsShutdownOnce)
{
    folder.createDataFile();
    auto* main = new FrmMain;
    main->show();
    Global::DataChanged = true;
    msgbox::setNextAnswer(msgbox::Yes);
    int backups = 0;
    // The counting hook replaces the real backup, and it is cleared right after so later tests are
    // not affected. One backup and one message show that closing ran shutdown only once.
    shutdown::setBackupCommand([&] { ++backups; });
    main->close();
    shutdown::setBackupCommand({});
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(msgbox::takeShown().size(), 1);
    EXPECT_TRUE(shutdown::hasRun());
}

// StartFailureText reports the current state of the data file: damaged content, missing, or a
// folder in its place.
TEST_F(StartupTest, DataFileIsMadeWhenMissingAndAForeignFileIsRefused)
{
    EXPECT_TRUE(EnsureDataFile());
    EXPECT_TRUE(QFile::exists(folder.dataFile()));

    QFile::remove(folder.dataFile());
    QFile junk(folder.dataFile());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 9000 arbitrary bytes, not a data file, so EnsureDataFile refuses it.
    junk.write(QByteArray(9000, 'x'));
    junk.close();
    EXPECT_FALSE(EnsureDataFile());
    // The message names the file and where the backups are.
    const QString text = StartFailureText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("数据文件已损坏，无法打开："))) << text.toStdString();
    EXPECT_TRUE(text.contains(folder.dataFile())) << text.toStdString();
    EXPECT_TRUE(text.contains(folder.file(QStringLiteral("Backup")))) << text.toStdString();
    QFile::remove(folder.dataFile());
    // With no file at all, the generic connection message is used.
    EXPECT_EQ(StartFailureText(), QStringLiteral("连接数据库失败！"));

    // A folder of that name is named as a folder, not as a damaged file.
    ASSERT_TRUE(QDir().mkdir(folder.dataFile()));
    EXPECT_FALSE(EnsureDataFile());
    const QString folderText = StartFailureText();
    EXPECT_TRUE(folderText.startsWith(QStringLiteral("数据文件的位置上是一个文件夹")))
        << folderText.toStdString();
    EXPECT_TRUE(folderText.contains(folder.dataFile())) << folderText.toStdString();
    EXPECT_FALSE(folderText.contains(QStringLiteral("已损坏"))) << folderText.toStdString();
    QDir().rmdir(folder.dataFile());
}

// A damaged page is reported over the main window once the background check has found it, and
// Yes hands over to the restore command.
TEST_F(StartupTest, DamageFoundInTheBackgroundIsReportedWithTheOfferToRestore)
{
    ASSERT_TRUE(EnsureDataFile());
    {
        QFile f(folder.dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4096 + 4096 + 3)); // the header of the image's second page
        f.write("\xff\xff");
    }
    DataFileWatch& watch = DataFileWatch::instance();
    int restores = 0;
    // The watch is a singleton that outlives the test, so the counting connection is removed at
    // the end.
    const auto hook = QObject::connect(&watch, &DataFileWatch::restoreRequested, &watch, [&] { ++restores; });
    watch.start();
    // wait covers the background check; its result is then delivered on the user-interface thread,
    // hence the polling below.
    watch.wait();
    QWidget window;
    window.show();
    msgbox::setNextAnswer(msgbox::Yes);
    // The result arrives on the user-interface thread; the window may be there before or after it.
    for (int i = 0; i < 100 && !watch.finished(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(watch.finished());
    // The report needs a window to appear over; polling waits up to about two seconds for it.
    watch.setWindow(&window);
    QList<msgbox::Shown> shown;
    for (int i = 0; i < 200 && shown.isEmpty(); ++i) {
        QTest::qWait(10);
        shown = msgbox::takeShown();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("数据文件已损坏"))) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].flags, msgbox::YesNo | msgbox::Critical);
    // The queued Yes led to exactly one restore request.
    EXPECT_EQ(restores, 1);
    // Reported once only.
    watch.setWindow(&window);
    QTest::qWait(500);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    QObject::disconnect(hook);
}

TEST_F(StartupTest, StartReadsConfigWritesDefaultsAndAppliesTheTreeState)
{
    folder.createDataFile();
    const QString ini = folder.file(QStringLiteral("Config.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file uses CRLF line ends and a non-numeric MAX_RECORD, which start-up must replace
        // with its default. BgColor 255 is expected to come out as pure red.
        f.write("[Config]\r\nTypeTree=false\r\nMAX_RECORD=abc\r\nWindowStyle=0\r\nGridLines=false\r\nBgColor="
                "255\r\n");
    }
    // A different page size set beforehand shows that start-up overwrites it from Config.ini.
    Settings::instance().setPageSize(99);
    FrmMain* main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->categories()->isVisible());
    EXPECT_FALSE(main->isMaximized());
    EXPECT_FALSE(GridLines(widget<QTreeWidget>(main, "Lv1")));
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(Settings::instance().pageSize(), 30);
    EXPECT_EQ(Settings::instance().fileSizeLimit(), 10240000);
    _Scrivlet& lib = Global::Lib();
    const QString section = QStringLiteral("Config");
    // The defaults are written back to the file, and TypeTree is rewritten as "False".
    EXPECT_EQ(lib.ReadIni(section, QStringLiteral("MAX_RECORD"), ini), QStringLiteral("30"));
    EXPECT_EQ(lib.ReadIni(section, QStringLiteral("FileSize"), ini), QStringLiteral("10240000"));
    EXPECT_EQ(lib.ReadIni(section, QStringLiteral("TypeTree"), ini), QStringLiteral("False"));

    // Showing the tree is saved at once as "True".
    main->TreeShow();
    EXPECT_TRUE(main->categories()->isVisible());
    EXPECT_EQ(lib.ReadIni(section, QStringLiteral("TypeTree"), ini), QStringLiteral("True"));
}

TEST(AppFont, ChineseTextUsesASimplifiedChineseFace)
{
    const QFont before = QApplication::font();
    ApplyChineseFont(*qApp);
    // The face is checked only when it is installed. The application font is restored afterwards
    // so that later tests are not affected.
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese)
            .contains(QStringLiteral("Noto Sans CJK SC"))) {
        EXPECT_EQ(QApplication::font().family(), QStringLiteral("Noto Sans CJK SC"));
    }
    QApplication::setFont(before);
}

TEST(QtTranslations, EditMenusSpeakChinese)
{
    // The edit boxes' own context menu is Qt's; with its translation it reads as the rest.
    if (!ApplyQtChinese(*qApp))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    const QString all = texts.join(QLatin1Char('|'));
    // The select-all entry of Qt's own menu must read in Chinese.
    EXPECT_TRUE(all.contains(QStringLiteral("全选"))) << all.toStdString();
}
