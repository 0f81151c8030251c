// SPDX-License-Identifier: MIT
// The program's icon in a real notification area: a private X server with a window manager and a
// standalone system tray, the program started in a fresh folder, and the icon driven by xdotool.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <iostream>
#include <memory>

#include "TempDir.h"
#include "XServer.h"

namespace {

// A child process that is ended when the test ends, whatever happens.
struct Child
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Child() { stop(); }
    void stop()
    {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
};

class RealTrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "trayer", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        }
        ASSERT_TRUE(xserver.running()) << xserver.problem().toStdString();
        display = xserver.display();

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // No session bus: the icon goes to the X tray, not to a desktop's status-notifier service.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QLatin1String(var), home.path());

        start(openbox, QStringLiteral("openbox"), {});
    }

    void startTray()
    {
        const QStringList args{QStringLiteral("--edge"),        QStringLiteral("bottom"),
                               QStringLiteral("--align"),       QStringLiteral("right"),
                               QStringLiteral("--widthtype"),   QStringLiteral("request"),
                               QStringLiteral("--height"),      QStringLiteral("32"),
                               QStringLiteral("--SetDockType"), QStringLiteral("true")};
        // On a loaded machine the tray may lose its first start; it gets a second one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            trayer.stop();
            trayer.process = std::make_unique<QProcess>();
            start(trayer, QStringLiteral("trayer"), args);
            if (QTest::qWaitFor(
                    [this] {
                        return !xdotool({QStringLiteral("search"), QStringLiteral("--classname"),
                                         QStringLiteral("trayer")})
                                    .isEmpty();
                    },
                    15000))
                return;
        }
        FAIL() << "trayer did not come up: " << trayer.process->readAllStandardError().toStdString();
    }

    // Copies the program into a fresh folder and starts it there.
    void startProgram()
    {
        for (const char* file : {"Scrivlet", "libScrivletLib.so", "libTraylum32.so"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIVORA_BIN_DIR "/") + QLatin1String(file),
                                    folder.file(QLatin1String(file))));
        QProcessEnvironment programEnv = env;
        programEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        programEnv.insert(QStringLiteral("QT_LOGGING_RULES"),
                          QStringLiteral("scrivora.mainwindow.tray.debug=true"));
        program.process->setProcessEnvironment(programEnv);
        program.process->setWorkingDirectory(folder.path());
        program.process->setProcessChannelMode(QProcess::MergedChannels);
        sinceStart.start();
        program.process->start(folder.file(QStringLiteral("Scrivlet")), {});
        ASSERT_TRUE(program.process->waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                mainWindow = programWindow(false);
                return !mainWindow.isEmpty() && isVisible(mainWindow);
            },
            30000))
            << "the main window did not appear";
        windowShownMs = sinceStart.elapsed();
    }

    bool waitForIcon(int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                icon = programWindow(true);
                return !icon.isEmpty();
            },
            timeoutMs);
    }

    bool logged(const QString& text)
    {
        output += QString::fromUtf8(program.process->readAll());
        return output.contains(text);
    }

    void start(Child& child, const QString& executable, const QStringList& args)
    {
        child.process->setProcessEnvironment(env);
        child.process->setStandardOutputFile(QProcess::nullDevice());
        child.process->start(executable, args);
        ASSERT_TRUE(child.process->waitForStarted(5000)) << executable.toStdString();
    }

    QStringList xdotool(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(10000);
        return QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    QSize geometryOf(const QString& window)
    {
        QSize size;
        for (const QString& line :
             xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                size.setWidth(line.mid(6).toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                size.setHeight(line.mid(7).toInt());
        }
        return size;
    }

    // The program's windows: the main window carries the caption and is large (the splash has the
    // same caption but is 480 pixels wide); the tray icon is small.
    QString programWindow(bool trayIcon)
    {
        const QStringList candidates =
            trayIcon
                ? xdotool(
                      {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("Scrivlet")})
                : xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Scrivora$")});
        for (const QString& window : candidates) {
            const QSize size = geometryOf(window);
            if (trayIcon ? size.isValid() && size.width() <= 64 && size.height() <= 64 : size.width() > 600)
                return window;
        }
        return {};
    }

    bool isVisible(const QString& window)
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--classname"), QStringLiteral("Scrivlet")})
            .contains(window);
    }

    TempDir home;
    TempDir folder;
    QString display;
    QProcessEnvironment env;
    XServer xserver{QStringLiteral("1280x800x24")};
    Child openbox;
    Child trayer;
    Child program;
    QElapsedTimer sinceStart;
    qint64 windowShownMs = 0;
    QString mainWindow;
    QString icon;
    QString output;
};

} // namespace

TEST_F(RealTrayTest, IconAppearsAfterStartRestoresOnDoubleClickAndPassesRightClicks)
{
    // The tray comes up before the program, as a desktop's panel does.
    ASSERT_NO_FATAL_FAILURE(startTray());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(waitForIcon(20000)) << "no icon in the tray";
    const qint64 iconMs = sinceStart.elapsed();
    std::cout << "main window after " << windowShownMs << " ms, tray icon after " << iconMs << " ms ("
              << iconMs - windowShownMs << " ms after the window)" << std::endl;
    // The icon comes with the three-second step after the window has loaded.
    EXPECT_GE(iconMs - windowShownMs, 2000);
    EXPECT_LE(iconMs - windowShownMs, 10000);

    // Hidden (minimised), then a left double-click on the icon brings it back.
    // On a loaded machine the window manager may miss a request sent while it is still settling;
    // ask again a few times rather than take one lost request for a fault of the program.
    const auto retry = [](const std::function<void()>& act, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            act();
            if (QTest::qWaitFor(done, 5000))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(retry(
        [&] {
            xdotool({QStringLiteral("windowminimize"), mainWindow});
        },
        [&] { return !isVisible(mainWindow); }))
        << "the window did not minimise";
    EXPECT_TRUE(retry(
        [&] {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("10"),
                     QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("--repeat"),
                     QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                     QStringLiteral("1")});
        },
        [&] { return isVisible(mainWindow); }))
        << "a double-click did not restore";

    // A right click reaches the floating window's mouse routine with button 2.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("10"),
             QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("3")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("MenE 2")); }, 5000))
        << output.toStdString();
}

TEST_F(RealTrayTest, WithoutATrayTheProgramRunsAndTheIconComesWhenOneAppears)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // Well past the three-second step: the program runs on without an icon.
    QTest::qWait(5000);
    EXPECT_EQ(program.process->state(), QProcess::Running);
    EXPECT_TRUE(isVisible(mainWindow));
    EXPECT_TRUE(programWindow(true).isEmpty());

    QElapsedTimer sinceTray;
    sinceTray.start();
    ASSERT_NO_FATAL_FAILURE(startTray());
    ASSERT_TRUE(waitForIcon(15000)) << "the icon did not follow the tray";
    std::cout << "tray icon " << sinceTray.elapsed() << " ms after the tray came up" << std::endl;
}
