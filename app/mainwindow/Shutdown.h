// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <functional>

// Clean-up and end of the process: temporary files, the backup question after a change, the library
// object, the tray icon, every window. Safe to enter again while it runs (closing the main window
// calls it back): the second entry returns at once. False, with nothing ended, when the article
// shown holds changes that the user chose to keep editing (or whose save was refused).
bool ShutdownApp();

// The same end without a question, for when none can be asked (the desktop session ends, the
// system asks the program to stop): the caller has kept what must not be lost beforehand.
void EndAppWithoutAsking();

namespace shutdown {

// What the end of the program asks of the main window. The end is reached from places that hold
// no window (the login window, a failed start, the quit commands), so the window registers this
// while it lives.
class Window
{
public:
    virtual ~Window() = default;
    // False when the article shown keeps changes the user chose to go on editing.
    virtual bool mayLeaveArticle() = 0;
    // Captures waiting for a category: they live only in this process.
    virtual qsizetype waitingCaptures() const = 0;
    virtual QStringList temporaryFiles() const = 0;
    // The backup command, for a Yes to the backup question.
    virtual void backup() = 0;
    virtual void leaveTray() = 0;
};

// The window in place of `window` (null: none), as the main window does when it is made and gone.
void setWindow(Window* window);
// Withdraws `window` if it is the one registered.
void unsetWindow(const Window* window);
// The backup command run when the user answers Yes to the backup question.
void setBackupCommand(std::function<void()> command);
// True once ShutdownApp has run in this process; tests reset it.
bool hasRun();
void reset();
} // namespace shutdown
