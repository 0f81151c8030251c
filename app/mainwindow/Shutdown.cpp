// SPDX-License-Identifier: MIT
#include "app/mainwindow/Shutdown.h"

#include "articles/Attachments.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

#include <QApplication>
#include <QFile>
#include <QThread>
#include <QWidget>

namespace {

// Set before clean-up starts and cleared only at the end of endProcess, so a ShutdownApp entered
// again while the end runs returns true at once and EndAppWithoutAsking returns without doing
// anything.
bool running = false;
// Becomes true only when endProcess has finished; hasRun reports it and reset clears it.
bool done = false;
shutdown::Window* mainWindow = nullptr;

// A function-local static is built on first use, so setBackupCommand finds it ready whenever it is
// called.
std::function<void()>& backupCommand()
{
    static std::function<void()> command;
    return command;
}

void deleteTemporaryFiles(const QStringList& files)
{
    for (const QString& file : files) {
        if (QFile::exists(file))
            QFile::remove(file);
    }
}

// The registered command takes precedence over the window's backup. DataChanged is cleared
// whatever the answer, so the question is not asked a second time.
void offerBackup(shutdown::Window* main)
{
    if (!Global::DataChanged)
        return;
    const int answer =
        MsgBox(QStringLiteral("数据库内容已改变，是否备份数据库？"),
               msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, QStringLiteral("提示"));
    if (answer == msgbox::Yes) {
        if (backupCommand())
            backupCommand()();
        else if (main)
            main->backup();
    }
    Global::DataChanged = false;
}

// Captures waiting for a category live only in this process: quitting lets them go, so ask first.
bool waitingCapturesMayGo(const shutdown::Window* main)
{
    // With no window registered there are no waiting captures to lose.
    if (!main)
        return true;
    const qsizetype waiting = main->waitingCaptures();
    if (waiting == 0)
        return true;
    return MsgBox(QStringLiteral("还有 %1 篇待收录的文章没有打开，退出后它们将丢失。\r\n确定要退出吗？")
                      .arg(waiting),
                  msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2,
                  QStringLiteral("提示")) == msgbox::Yes;
}

} // namespace

namespace {

// Runs before the backup question, once both questions have let the end go on.
void cleanUp(shutdown::Window* main)
{
    if (main)
        deleteTemporaryFiles(main->temporaryFiles());
    attachments::removeViewFolder();
    attachments::removeStaleViewFolders();
}

// The library is released first, then the tray icon goes and every top-level window is closed.
void endProcess(shutdown::Window* main)
{
    Global::ReleaseLib();
    if (main)
        main->leaveTray();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
    // Ending the event loop ends the process. Outside any loop (tests drive windows directly)
    // there is nothing to end, and asking would make every later loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);

    done = true;
    running = false;
}

} // namespace

bool ShutdownApp()
{
    if (running)
        return true;
    shutdown::Window* main = mainWindow;
    if (main && !main->mayLeaveArticle())
        return false;
    if (!waitingCapturesMayGo(main))
        return false;
    // Set only after both refusals are past, so a No leaves the program running and able to be
    // asked again later.
    running = true;

    cleanUp(main);
    offerBackup(main);
    endProcess(main);
    return true;
}

// Skips the unsaved-article check, the captures question and the backup question, but keeps the
// same clean-up and end.
void EndAppWithoutAsking()
{
    if (running)
        return;
    running = true;
    cleanUp(mainWindow);
    endProcess(mainWindow);
}

namespace shutdown {

void setWindow(Window* window)
{
    mainWindow = window;
}

void unsetWindow(const Window* window)
{
    // The comparison keeps a newer window registered when an older one withdraws.
    if (mainWindow == window)
        mainWindow = nullptr;
}

void setBackupCommand(std::function<void()> command)
{
    backupCommand() = std::move(command);
}

bool hasRun()
{
    return done;
}

void reset()
{
    done = false;
    running = false;
}

} // namespace shutdown
