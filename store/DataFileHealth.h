// SPDX-License-Identifier: MIT
// Keeping the data file whole around the ordinary data operations: damage found early, leftovers
// of interrupted work cleared, one process at a time on the folder, and a clear reason when the
// file can not be written.
#pragma once

#include <QString>

#include <memory>

namespace jet {
class FolderLock;
}

// Runs SQLite's quick check over the whole data file (AppPath/Scrivlet.Dat), read-only and in
// either header state. False when damage was found or the file could not be read at all; `reason`
// then says what (the engine's own words). Takes seconds on a large file: call it off the
// user-interface thread, or before a command that copies the whole file (backup).
bool DataFileIsSound(QString* reason = nullptr);

// The same check for the background after start: it gives way as soon as the program starts to
// write (a writer can not commit while the check reads), or to a command that copies or replaces
// the file, and answers GaveWay; run it again later.
enum class DataFileCheck { Sound, Damaged, GaveWay };
DataFileCheck CheckDataFileGivingWay(QString* reason);

// Held by every command that replaces or copies the whole data file (compaction, backup,
// restore) for as long as it works on the file:
//     DataFolderHold hold;
//     if (!hold.held()) { /* another copy of the program works on this folder: refuse */ }
// In the running program it is always held (the program holds its folder from the start).
class DataFolderHold
{
public:
    DataFolderHold();
    ~DataFolderHold();
    DataFolderHold(const DataFolderHold&) = delete;
    DataFolderHold& operator=(const DataFolderHold&) = delete;
    bool held() const;

private:
    std::unique_ptr<jet::FolderLock> lock_;
};

// Removes from `folder` what interrupted work left there: the copies "Scrivlet1.Dat" and
// "Scrivlet2.Dat" of making or compacting a data file, and the temporary files of ended
// processes (data-file copies and their journals, half-written settings). Only for a process
// that holds the folder, which the program does from its start.
void RemoveLeftovers(const QString& folder);

// Why the data file (or its folder, where SQLite keeps its journal) can not be written, in the
// words shown to the user; empty when nothing stands in the way.
QString DataFileWriteProblem();
