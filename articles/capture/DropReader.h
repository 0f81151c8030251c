// SPDX-License-Identifier: MIT
// What a drop on the content box or the floating window brings: a file's text or dropped text.
#pragma once

#include <QString>

class QMimeData;

namespace capture {

struct Dropped
{
    enum class Kind {
        Nothing, // neither a local file nor text
        Text,    // `text` holds what becomes the article's content
        Refused, // `message` says why the file was not read
    };
    Kind kind = Kind::Nothing;
    QString text;
    QString message;
};

// True when the data offers text or local files: the drag may copy it.
bool Acceptable(const QMimeData* data);

// The first local file's whole content read as UTF-8 text (invalid bytes become replacement
// characters), or else the dropped text. A file manager also offers the file's path as text; the
// file wins. Folders, unreadable files and files larger than `sizeLimit` bytes are refused.
Dropped ReadDrop(const QMimeData* data, qint64 sizeLimit);

} // namespace capture
