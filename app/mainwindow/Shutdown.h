// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// Clean-up and end of the process: temporary files, the backup question after a change, the library
// object, the tray icon, every window. Safe to enter again while it runs (closing the main window
// calls it back): the second entry returns at once. False, with nothing ended, when the article
// shown holds changes that the user chose to keep editing (or whose save was refused).
bool ShutdownApp();

namespace shutdown {
// The backup command run when the user answers Yes to the backup question.
void setBackupCommand(std::function<void()> command);
// True once ShutdownApp has run in this process; tests reset it.
bool hasRun();
void reset();
} // namespace shutdown
