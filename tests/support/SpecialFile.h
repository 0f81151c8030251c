// SPDX-License-Identifier: MIT
// Entries of a folder that are not regular files, for tests of what the program refuses to read.
#pragma once

#include <QString>

// Makes a named pipe or a Unix socket at `path`: entries that look like files in a folder but
// hold no bytes to read (opening a pipe for reading waits for a writer). False when it can not.
enum class SpecialFile { Pipe, Socket };
bool makeSpecialFile(SpecialFile kind, const QString& path);
