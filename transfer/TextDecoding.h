// SPDX-License-Identifier: MIT
// The text of a file whose encoding is not declared: UTF-8 when the bytes are valid UTF-8
// (a byte-order mark is dropped), else GB18030, the encoding Chinese Windows programs write.
#pragma once

#include <QByteArray>
#include <QString>

namespace textdecoding {

QString decode(const QByteArray& bytes);
// True when the bytes are valid UTF-8.
bool isUtf8(const QByteArray& bytes);

} // namespace textdecoding
