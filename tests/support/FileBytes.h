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
