// SPDX-License-Identifier: MIT
// Process-wide state shared by every window and routine of the program.
#pragma once

#include <memory>

#include <QString>

class _Scrivlet;

namespace Global {

// The folder of the data file, Config.ini and Backup/, without a trailing separator: the running
// executable's folder when it is writable, else the user's data folder (see datahome).
// Tests point it at a temporary folder.
QString AppPath();
void setAppPath(const QString& path);

// Joins AppPath and a file name with the platform separator.
QString AppFile(const QString& name);

inline QString DbConnect;       // connection string of the data file
inline QString StoredPwdDigest; // access-password digest from the data file; empty = none
inline bool LoginPassed = false;
inline bool DataChanged = false;

// The one library object, created on first use; throws LibraryError when it cannot be created.
_Scrivlet& Lib();
// Puts `object` in place of the library object, as a test does to reach the library's dialogs.
void SetLib(std::unique_ptr<_Scrivlet> object);
// Releases the library object (it is created again on the next use).
void ReleaseLib();

} // namespace Global
