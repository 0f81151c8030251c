// SPDX-License-Identifier: MIT
// Reads an ENEX file (the export format of Evernote and 印象笔记) one note at a time, straight from
// the file: the reader holds one note and its decoded files, never the whole file, whatever its
// size, in UTF-8 or UTF-16. The file is cut into notes by EnexScanner (which decodes the base64 file data on
// the way); each note's XML is then parsed on its own, so a note with broken XML is reported where it breaks
// and the notes after it are read as usual.
#pragma once

#include "transfer/EnexScanner.h"
#include "transfer/Note.h"
#include "transfer/Utf16Source.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

class EnexReader
{
public:
    explicit EnexReader(const QString& path);
    ~EnexReader();

    // False, with the reason in error(), when the file cannot be read or is no ENEX file.
    bool open();
    // The next note; nothing at the end of the file (then error() says so when the file was cut
    // short). A note whose XML is broken comes with `unreadable` set, saying where and why.
    std::optional<Note> next();
    QString error() const { return error_; }

    qint64 size() const { return file_.size(); }
    qint64 position() const { return file_.pos(); }

private:
    Note readNote(QXmlStreamReader& xml, ScannedNote& scanned);
    void readAttributes(QXmlStreamReader& xml, Note& note);
    void readResource(QXmlStreamReader& xml, ScannedNote& scanned, Note& note);
    // "第 L 行第 C 列" in the file for a place the XML reader of a note names.
    static QString where(const ScannedNote& scanned, const QXmlStreamReader& xml);

    QString path_;
    QFile file_;
    std::unique_ptr<Utf16Source> utf16_; // the file read as UTF-8 when it is in UTF-16
    std::unique_ptr<EnexScanner> scanner_;
    QString error_;
    int notes_ = 0;
};

// ENEX time stamps ("20231231T235959Z", UTC) and back.
QDateTime enexTime(const QString& text);
QString enexTimeText(const QDateTime& time);
