// SPDX-License-Identifier: MIT
// The list of running processes, read from procfs.
#pragma once

#include <QString>

namespace scrivlet {

// True when some process's executable file name (the base name of /proc/<pid>/exe, not the
// 15-character /proc/<pid>/comm) contains `word`, letter case ignored. Processes whose executable
// cannot be read (other users', ended meanwhile) are passed over; an unreadable list answers false.
bool IsProcessRunning(const QString& word, const QString& procRoot);

// "/proc", or under tests the folder named by SCRIVORA_PROC_ROOT, so a test decides which
// programs seem to run without depending on what else runs on the machine.
QString ProcRoot();

// The folder that holds the file this code was loaded from (the library, or the program it is
// linked into), without a trailing separator; empty when it cannot be told.
QString LibraryFolder();

} // namespace scrivlet
