// SPDX-License-Identifier: MIT
// The version of what the program adds to its data file. The three tables of the file's format
// never change; what later versions of the program need beyond them lives in tables of their own,
// made by the numbered upgrade steps in SchemaVersion.cpp and recorded in the table ScrivoraSchema.
// Older programs open such a file as before and ignore the tables they do not know. A file written
// by a newer program is refused, never changed.
#pragma once

#include <QString>

namespace schema {

// The version this program writes and understands.
inline constexpr int CurrentVersion = 8;

enum class Upgrade { UpToDate, Upgraded, TooNew };

struct UpgradeResult
{
    Upgrade outcome = Upgrade::UpToDate;
    int fileVersion = 0; // the version found in the file before any step ran
};

// The version recorded in the file behind `connectionString`; 0 for a file without the table.
// Throws jet::Error when the file cannot be read.
int FileVersion(const QString& connectionString);

// The version of a backup file, opened with `password` (the program's own when empty); 0 when it
// has none or cannot be read (the restore check reports unreadable files).
int BackupVersion(const QString& file, const QString& password);

// Brings the program's data file up to CurrentVersion in one transaction: either every missing
// step is stored with the new version, or nothing is. A file from a newer program is left as it
// is and reported as TooNew. Throws jet::Error when a step fails.
UpgradeResult UpgradeDataFile();

// Runs every step on a new file being made (not yet the data file) and records CurrentVersion.
// Throws jet::Error when a step fails.
void MakeCurrent(const QString& connectionString);

// What the user is told about a file from a newer program.
QString TooNewText(int fileVersion);

} // namespace schema
