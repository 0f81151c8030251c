// SPDX-License-Identifier: MIT
// Backups of the data file: compacted copies in AppPath/Backup named "Bak<yyyyMMddHHmmss>.Mdb",
// carrying the engine header, an empty password slot and the backup's own database password.
#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

class WorkProgress;

Q_DECLARE_LOGGING_CATEGORY(lcBackup)

namespace backup {

// AppPath/Backup
QString BackupFolder();
// "Bak" + yyyyMMddHHmmss + ".Mdb"
QString BackupFileName(const QDateTime& when);
// The moment a backup is named after.
QDateTime Now();

// Makes the backup folder when it is missing.
bool EnsureBackupFolder();

} // namespace backup

// Writes a compacted copy of dbPath (opened with dbPassword) to BackupFolder()/fileName, with
// backupPassword as its database password (none when empty). The data file carries the engine
// header while the copy is made and is disguised again afterwards, whichever way it ends. Any
// failure answers false, logs the engine's reason and gives the user's (Chinese) in `reason`;
// an existing file of the same name is never replaced. The new file appears whole or not at all.
bool BackupDatabase(const QString& dbPath, const QString& dbPassword, const QString& backupPassword,
                    QString& fileName, WorkProgress* progress = nullptr, QString* reason = nullptr);

// Keeps a byte copy of the data file dbPath in the backup folder, in the form of a backup
// (engine header, empty slot), under the first free backup name from now on. Used before the
// data file is replaced, so that the replacement can be undone.
bool KeepAsBackup(const QString& dbPath, QString& fileName, WorkProgress* progress, QString* error);

// Turns the finished temporary file `temp` in the backup folder into a backup (engine header,
// empty slot) under the first free backup name from now on, flushed to disk.
bool PublishAsBackup(const QString& temp, QString& fileName, QString* error);

// Writes the header (disguised or engine text) and the password slot of a file addressed by
// path alone, hidden temporary files included.
bool StampProgramBytes(const QString& path, bool disguise, const QString& digest);
