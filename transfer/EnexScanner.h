// SPDX-License-Identifier: MIT
// Cuts an ENEX file into its notes at the level of bytes, before any XML parsing. Each note comes
// out as the XML text of its <note> element with the text of every <data> element taken out and
// decoded from base64 on the way, so the XML reader that parses the note never sees the encoded
// files (nine tenths of a typical export) and a note whose XML is broken does not stop the notes
// after it: the next one begins at the next <note>.
//
// In the note's text, a <data> element keeps its tags; its text becomes "#k" (k indexes `files`)
// followed by as many line breaks as the encoded text held, so line numbers stay those of the file.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <optional>

// One decoded <data> element.
struct DecodedData
{
    QByteArray bytes;
    QString problem; // why the base64 text is damaged; empty when sound
};

struct ScannedNote
{
    QByteArray xml; // "<note>…</note>", the data texts replaced as described above
    QList<DecodedData> files;
    qint64 line = 1; // where the note begins in the file, counted from 1
    qint64 column = 1;
    bool complete = false; // false when the file ended, or another note began, before </note>
};

class EnexScanner
{
public:
    explicit EnexScanner(QIODevice& device) : device_(device) {}

    // Reads up to the root element and returns its name; empty, with `error` set, when the file
    // holds no element or is no XML at all.
    QString readRoot(QString* error);
    // The next note; nothing at the end of the root element or of the file.
    std::optional<ScannedNote> next();
    // True when the file ended before the root element was closed.
    bool cutShort() const { return atEnd_ && !rootClosed_; }

    qint64 line() const { return line_; }
    qint64 column() const { return pos_ - lineStart_ + 1; }

private:
    // Makes at least `n` bytes available from the current position; false at the end of the file.
    bool need(qsizetype n);
    bool startsWith(QByteArrayView text);
    // Whether `name` follows at the current '<' as a whole tag name.
    bool tagFollows(QByteArrayView name);
    // Moves past `count` bytes, counting lines; appends them to `out` when given.
    void take(qsizetype count, QByteArray* out);
    // Moves past everything up to and including `end`; false when the file ends first.
    bool takeThrough(QByteArrayView end, QByteArray* out);
    // Moves past the text up to the next '<'.
    void takeText(QByteArray* out);
    void takeData(ScannedNote& note);

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype pos_ = 0;  // in buffer_
    qint64 dropped_ = 0; // bytes of the file before buffer_
    qint64 line_ = 1;
    qint64 lineStart_ = 0; // where the current line began, as a position in buffer_ (may be negative)
    bool atEnd_ = false;
    bool rootClosed_ = false;
    bool emptyRoot_ = false; // <en-export/>: no notes at all
};
