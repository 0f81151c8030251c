// SPDX-License-Identifier: MIT
// Restoring the data file from a backup. The chosen file is checked before anything is replaced,
// the current data file is kept as a backup first, and the new content reaches the data file's
// name by one rename, so the data file is always either the old one or the restored one.
#pragma once

#include <QString>

class WorkProgress;

enum class SourceState {
    Usable,        // opens with the program's own password (or has none)
    NeedsPassword, // a backup protected by a backup password
    WrongPassword, // the backup password given does not open it
    NotADataFile,  // missing, foreign, damaged or disguised
    MissingTable,  // a data file without one of the three tables
    Damaged,       // opens, but a page, an index or the text index is damaged
};

struct RestoreSource
{
    SourceState state = SourceState::NotADataFile;
    QString reason; // for the user, when not usable
};

// Opens `file` with `password` (the program's own password when empty) and checks that it holds
// the tables Board, Article and Adjunct, and that every page, every index and the text index of it
// are sound. Changes nothing on disk.
RestoreSource CheckRestoreSource(const QString& file, const QString& password = QString());

// Replaces the data file by the content of `file`. With a backup password the content is
// re-keyed to the program's own password; without one it is copied as it is. The slot gets
// `digest` (the access password in force) and the header is disguised. Before that, the current
// data file is kept in the backup folder under `keptName`. False, with `error`, leaves the data
// file as it was.
bool RestoreDataFile(const QString& file, const QString& backupPassword, const QString& digest,
                     QString& keptName, WorkProgress* progress, QString* error);
