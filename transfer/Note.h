// SPDX-License-Identifier: MIT
// One item an import brings in, whatever it came from (a note of an ENEX file, a Markdown, web
// page or text file): the article's fields, its files, and what went wrong with parts of it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Where an imported item goes: names, created when missing. An empty sub-category files the
// article directly under the category.
struct Destination
{
    QString category;
    QString subCategory;
};

struct NoteFile
{
    QByteArray data;
    QString mimeType;
    QString fileName;
    // A picture the text shows that is no file of its own (an export's copy of a stored
    // picture): it goes to the picture store only, not into the attachments.
    bool pictureOnly = false;
};

struct Note
{
    QString title;
    // The text as the article keeps it: HTML (or plain text when `plainText`), in which ENEX
    // notes still carry their <en-media> elements until the files are stored.
    QString content;
    bool plainText = false;
    bool enml = false; // content is the inside of an <en-note>, en-media not yet resolved
    QDateTime created, updated;
    QString author, source, collection;
    QStringList tags;
    QList<NoteFile> files;
    // Parts that could not be read (a damaged file); the rest of the note is imported.
    QStringList problems;
    // Identifies the note's content, so that a second import finds it already present.
    QString key;
    // The category the note names itself (a note exported by this program), else empty.
    Destination own;
    // Where the item came from, for the report ("file.enex: 标题").
    QString origin;
    // Why the item could not be read at all (its XML is broken); nothing of it is stored.
    QString unreadable;
};
