// SPDX-License-Identifier: MIT
// Text in the fixed-size "ANSI" fields of a binary record: Simplified Chinese in GBK, cut to the
// field with the terminating NUL counted, never through a double-byte character.
#pragma once

#include <QByteArray>
#include <QString>

namespace ansitext {

// The bytes to store in a field of fieldSize bytes: at most fieldSize - 1 bytes of text and a NUL,
// padded with NULs to the field size. Characters GBK cannot hold become "?".
QByteArray toField(const QString& text, int fieldSize);

// The text of a field: the bytes up to the first NUL (or the field's end), read as GBK.
QString fromField(const char* field, int fieldSize);

} // namespace ansitext
