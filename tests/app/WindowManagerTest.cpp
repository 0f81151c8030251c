// SPDX-License-Identifier: MIT
// The main window under a real window manager: minimising puts it away to the tray and the tray
// brings it back as it was, and the window manager cannot make it smaller than its minimum. The
// program runs in this process on a private X server with openbox; without them the tests skip.
#include "DataFolder.h"
#include "TestEnvironment.h"
#include "XServer.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/FrmAd.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString missingTool;
bool toolMissing = false; // else the desktop was there but did not come up

// Waits without an event loop: the test program makes its application only once the desktop is up.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The X server and the window manager, alive for the whole test program.
struct Desktop
{
    std::unique_ptr<XServer> x;
    QProcess openbox;
    QProcess trayer;
    QString display;

    bool start()
    {
        for (const char* tool : {"Xvfb", "openbox", "trayer", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                missingTool = QLatin1String(tool);
                toolMissing = true;
                return false;
            }
        }
        x = std::make_unique<XServer>(QStringLiteral("1280x800x24"));
        if (!x->running()) {
            missingTool = x->problem();
            return false;
        }
        display = x->display();
        qputenv("DISPLAY", display.toLocal8Bit());
        qunsetenv("WAYLAND_DISPLAY");
        auto rootProperty = [] {
            QProcess prop;
            prop.start(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            prop.waitForFinished(5000);
            return prop.exitCode() == 0 ? prop.readAllStandardOutput() : QByteArray();
        };
        // openbox is in charge once it has put up its own check window on the root; on a loaded
        // machine it may need a second start.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (openbox.state() == QProcess::NotRunning) {
                openbox.start(QStringLiteral("openbox"), {});
                openbox.waitForStarted(5000);
            }
            if (waitUntil([&] { return rootProperty().contains("window id"); }, 10000))
                return startTray();
        }
        missingTool = QStringLiteral("openbox (did not take ") + display + QStringLiteral(": ") +
                      QString::fromLocal8Bit(rootProperty() + openbox.readAllStandardError()).trimmed() +
                      u')';
        return false;
    }

    // A tray to minimise to: without one the window stays minimised on the task bar.
    bool startTray()
    {
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                      QStringLiteral("true")});
        trayer.waitForStarted(5000);
        const bool up = waitUntil(
            [] {
                QProcess search;
                search.start(
                    QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("trayer")});
                search.waitForFinished(5000);
                return !search.readAllStandardOutput().trimmed().isEmpty();
            },
            15000);
        if (!up)
            missingTool = QStringLiteral("trayer (did not come up)");
        return up;
    }

    ~Desktop()
    {
        for (QProcess* p : {&trayer, &openbox}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }
};

bool desktopUp = false;
Desktop* theDesktop = nullptr;

int xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return p.exitCode();
}

class WindowManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!desktopUp && toolMissing)
            GTEST_SKIP() << "no X server with a window manager: " << missingTool.toStdString()
                         << " is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(desktopUp) << "the X server with a window manager did not come up: "
                               << missingTool.toStdString();
        shutdown::reset();
        folder = std::make_unique<DataFolder>();
        folder->createDataFile();
    }
    void TearDown() override
    {
        delete main;
        shutdown::reset();
        msgbox::takeShown();
    }
    void start()
    {
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));
    }
    QString ini(const QString& key)
    {
        return Global::Lib().ReadIni(QStringLiteral("Config"), key,
                                     folder->file(QStringLiteral("Config.ini")));
    }
    QString windowId() const { return QString::number(main->winId()); }

    std::unique_ptr<DataFolder> folder;
    FrmMain* main = nullptr;
};

} // namespace

TEST_F(WindowManagerTest, MinimiseHidesToTheTrayAndTheTrayBringsBackAMaximisedWindow)
{
    start(); // "WindowStyle" is empty: the window starts maximised
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isMaximized(); }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(ini(QStringLiteral("WindowStyle")), QStringLiteral("2"));

    // The window manager's own minimise, as the title bar's button asks for it.
    ASSERT_EQ(xdotool({QStringLiteral("windowminimize"), windowId()}), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !main->isVisible(); }, 10000)) << "still shown";
    EXPECT_TRUE(main->capture()->ShowFrm->text().startsWith(QStringLiteral("显示窗口")));
    EXPECT_EQ(ini(QStringLiteral("WindowStyle")), QStringLiteral("2")); // minimised is not recorded

    // The tray icon's double-click.
    main->RestoreFromTray();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isVisible() && main->isMaximized(); }, 10000));
    QTest::qWait(300);
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->capture()->ShowFrm->text(), QStringLiteral("隐藏窗口(&O)"));

    // The menu item hides and shows it again, still maximised.
    main->capture()->ShowFrm->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !main->isVisible(); }, 10000));
    main->capture()->ShowFrm->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isVisible() && main->isMaximized(); }, 10000));
    EXPECT_EQ(ini(QStringLiteral("WindowStyle")), QStringLiteral("2"));
}

TEST_F(WindowManagerTest, NormalWindowComesBackNormalAndSpringsBackToItsMinimum)
{
    Global::Lib().WriteIni(QStringLiteral("Config"), QStringLiteral("WindowStyle"), QStringLiteral("0"),
                           folder->file(QStringLiteral("Config.ini")));
    start();
    QTest::qWait(300);
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(ini(QStringLiteral("WindowStyle")), QStringLiteral("0"));

    // Asked through the window manager for less than the minimum, the window keeps its minimum.
    ASSERT_EQ(
        xdotool({QStringLiteral("windowsize"), windowId(), QStringLiteral("300"), QStringLiteral("200")}), 0);
    QTest::qWait(500);
    const QSize least = FrmMain::minimumWindowSize();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return main->width() >= least.width() && main->height() >= least.height(); }, 5000))
        << main->width() << "x" << main->height();

    ASSERT_EQ(xdotool({QStringLiteral("windowminimize"), windowId()}), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !main->isVisible(); }, 10000));
    main->RestoreFromTray();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isVisible(); }, 10000));
    QTest::qWait(300);
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(ini(QStringLiteral("WindowStyle")), QStringLiteral("0"));
}

TEST_F(WindowManagerTest, WithoutATrayMinimisingLeavesTheWindowWithinReach)
{
    theDesktop->trayer.terminate();
    theDesktop->trayer.waitForFinished(5000);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));

    ASSERT_EQ(xdotool({QStringLiteral("windowminimize"), windowId()}), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isMinimized(); }, 10000));
    QTest::qWait(300);
    EXPECT_FALSE(main->isHidden()) << "hidden with nothing to bring it back";
    EXPECT_EQ(main->capture()->ShowFrm->text(), QStringLiteral("隐藏窗口(&O)"));

    theDesktop->startTray();
}

TEST_F(WindowManagerTest, ADropOnTheFloatingWindowAlwaysBringsTheMainWindowBack)
{
    start();
    ASSERT_TRUE(NewBoard(QStringLiteral("文学"), main->categories()->views()));
    QTreeWidget* tree = main->findChild<QTreeWidget*>(QStringLiteral("TV1"));
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(nodes::Find(tree, QStringLiteral("Board_1")));
    main->categories()->TV1_Click();
    main->categories()->ShowCommand();
    main->capture()->setSuspend(true);
    FrmAd* ad = main->capture()->floatingWindow();
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ad, 10000));

    // Put away by the window manager's minimise, by the menu item and by the floating window's
    // double-click, several times over: the window comes back every time, and stays.
    const std::function<void()> hides[] = {
        [this] {
            xdotool({QStringLiteral("windowminimize"), windowId()});
        },
        [this] { main->capture()->ShowFrm->trigger(); },
        [ad] { QTest::mouseDClick(ad->PicAd(), Qt::LeftButton); },
    };
    for (int round = 0; round < 4; ++round) {
        for (size_t way = 0; way < std::size(hides); ++way) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", hidden the " << way << ". way");
            hides[way]();
            ASSERT_TRUE(QTest::qWaitFor([this] { return !main->isVisible(); }, 10000)) << "still shown";
            QMimeData text;
            text.setText(QStringLiteral("拖放 %1-%2").arg(round).arg(way));
            QWidget* target = ad->PicAd();
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            if (main->articles()->isPanelOpen())
                msgbox::setNextAnswer(msgbox::No); // the previous drop's form is let go
            QApplication::sendEvent(target, &drop);
            EXPECT_EQ(main->articles()->form()->fields().content, text.text());
            // Shown, and still shown once the window manager has answered.
            EXPECT_TRUE(QTest::qWaitFor([this] { return main->isVisible() && !main->isMinimized(); }, 5000));
            QTest::qWait(400);
            EXPECT_TRUE(main->isVisible() && !main->isMinimized());
            EXPECT_EQ(main->capture()->ShowFrm->text(), QStringLiteral("隐藏窗口(&O)"));
        }
    }
    main->capture()->setSuspend(false);
}

int main(int argc, char** argv)
{
    QTemporaryDir userFolder;
    IsolateUserFiles(userFolder);
    ::testing::InitGoogleTest(&argc, argv);
    Desktop desktop;
    theDesktop = &desktop;
    // Listing the tests needs no desktop.
    desktopUp = !GTEST_FLAG_GET(list_tests) && desktop.start();
    // Without a desktop the tests skip; the offscreen platform still gives them an application.
    qputenv("QT_QPA_PLATFORM", desktopUp ? "xcb" : "offscreen");
    // No session bus: nothing of the desktop this runs inside may answer for the private server.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
