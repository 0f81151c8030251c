// SPDX-License-Identifier: MIT
// Reads an ENEX file (the export format of Evernote and 印象笔记) one note at a time, straight from
// the file: the reader holds one note and its decoded files, never the whole file, whatever its
// size. Base64 file data is decoded as it arrives.
#pragma once

#include "transfer/Note.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

class EnexReader
{
public:
    explicit EnexReader(const QString& path);

    // False, with the reason in error(), when the file cannot be read or is no ENEX file.
    bool open();
    // The next note; nothing at the end of the file or when the XML is broken (then error() says
    // where and why, and the notes read before stand).
    std::optional<Note> next();
    QString error() const { return error_; }

    qint64 size() const { return file_.size(); }
    qint64 position() const { return file_.pos(); }

private:
    Note readNote();
    void readAttributes(Note& note);
    void readResource(Note& note);
    QString where() const;

    QString path_;
    QFile file_;
    QXmlStreamReader xml_;
    QString error_;
    int notes_ = 0;
};

// ENEX time stamps ("20231231T235959Z", UTC) and back.
QDateTime enexTime(const QString& text);
QString enexTimeText(const QDateTime& time);
