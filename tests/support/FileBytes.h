// SPDX-License-Identifier: MIT
// Files byte by byte, for tests that look at or damage a data file.
#pragma once

#include <QByteArray>
#include <QString>

// The whole file; empty when it can not be read.
QByteArray fileBytes(const QString& path);

// Replaces the file's content; false when it can not be written.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// Changes the byte at `offset` (from the start of the file) to another value; false when the file
// can not be opened or is shorter.
bool flipByte(const QString& path, qint64 offset);

// Makes a named pipe or a Unix socket at `path`: entries that look like files in a folder but
// hold no bytes to read (opening a pipe for reading waits for a writer). False when it can not.
enum class SpecialFile { Pipe, Socket };
bool makeSpecialFile(SpecialFile kind, const QString& path);
