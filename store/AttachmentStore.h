// SPDX-License-Identifier: MIT
// The attachments of articles: rows of the table Adjunct, each holding one whole file.
// A file belongs to an article by the article's identifier only, so files can be added to an
// article that is not stored yet. Within an article a file is known by its name, letter case
// ignored. Every call is one data operation.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct AttachmentRow
{
    qint64 id = 0;
    QString fileName;
    QString fileExt;
    qint64 fileSize = 0;
};

struct ArticleBoard
{
    qint64 boardId = 0;
    qint64 classId = 0;
};

class AttachmentStore
{
public:
    // The sizes of the name columns, in characters: FileName is Text(200), FileExt Text(10).
    static constexpr int MaxFileNameLength = 200;
    static constexpr int MaxFileExtLength = 10;

    // The rows of one article, newest first; the file bytes are not read.
    static QList<AttachmentRow> list(const QString& articleId);
    // The same for several articles by one statement, by article ID (an article without files
    // is left out). For a few dozen at a time (an export's step).
    static QHash<QString, QList<AttachmentRow>> listMany(const QStringList& articleIds);
    // The article's category and sub-category; both 0 when the article is not stored.
    static ArticleBoard articleBoard(const QString& articleId);
    // True when the article already holds a file of this name (any letter case) and this length.
    static bool holds(const QString& articleId, const QString& fileName, qint64 size);
    // Appends one row; the row is stored whole or not at all. The bytes are let go as soon as the
    // row holds them, so a large file is not kept twice while it is written.
    static void append(const QString& articleId, const ArticleBoard& board, const QString& fileName,
                       const QString& fileExt, QByteArray data);
    // Deletes the first row of that name as the table returns it; false when there is none.
    static bool removeFirst(const QString& articleId, const QString& fileName);
    // The bytes of the first row of that name; nothing when there is none.
    static std::optional<QByteArray> data(const QString& articleId, const QString& fileName);
    // The same by the row's identity (its ID), which tells apart files of the same name.
    static bool removeRow(const QString& articleId, qint64 rowId);
    static std::optional<QByteArray> rowData(const QString& articleId, qint64 rowId);
};
