// SPDX-License-Identifier: MIT
// Private-profile (INI) file access. Files are UTF-8; section and key names match regardless
// of letter case; line ends may be CRLF or LF and a byte-order mark may lead the file.
#pragma once

#include <QString>

namespace profile {

// The value of `key` in the first section named `section`, or `defaultValue` when the file,
// section or key is missing or unreadable. Like a fixed buffer of `bufferSize` bytes, the result
// holds at most bufferSize - 1 bytes of UTF-8 and is never cut inside a character.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName, int bufferSize = 256);

// Sets `key` to `value` in `section`, creating the file, section and key as needed. Every other
// line keeps its bytes, and the file keeps its byte-order mark and line-end style. Returns false
// when the file cannot be read or written (missing folder, read-only file, full disk); the file
// then keeps its old content, whole.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);

// Removes the temporary files that writers killed half-way left in `folder`.
void RemoveAbandonedTempFiles(const QString& folder);

} // namespace profile
