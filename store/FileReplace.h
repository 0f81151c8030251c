// SPDX-License-Identifier: MIT
// Whole-file work on the data folder that must survive a crash at any moment: a new file is
// always written under a temporary name in the target's own folder, flushed to disk, and only
// then moved into place by one rename; the folder is flushed after the rename.
#pragma once

#include <QString>

class WorkProgress;

namespace filereplace {

// A fresh temporary name beside `target`, in the same scheme as the engine's own temporary
// files, so that RemoveLeftovers also removes them.
QString TempNameBeside(const QString& target);

// Removes temporary files in `folder` left by processes that no longer run.
void RemoveLeftovers(const QString& folder);

// Copies `from` to the new file `to` (which must not exist) and flushes it to disk. Reports the
// bytes written to `progress` when given. On failure `to` is removed and `error` says why.
bool CopyToNew(const QString& from, const QString& to, WorkProgress* progress, QString* error);

// Flushes `temp`, renames it over `target` and flushes the folder. The target is replaced whole
// or not at all; on failure the temporary file is removed.
bool ReplaceWith(const QString& temp, const QString& target, QString* error);

// Moves the finished, flushed file `temp` to `target`, which must not exist yet, and flushes the
// folder. On failure the temporary file is removed.
bool PublishNew(const QString& temp, const QString& target, QString* error);

// Gives the file `existing` the second name `newName` (which must not exist) in the same file
// system, without copying it. False, with `error`, where the file system cannot.
bool AddName(const QString& existing, const QString& newName, QString* error);

} // namespace filereplace
