// SPDX-License-Identifier: MIT
// The table Article, with the counts its rows keep in Board and the attachments that follow them.
// Every member is one data operation running the program's own statements; texts reach it
// already cleaned.
#pragma once

#include "store/CategoryStore.h"

#include <QList>
#include <QString>
#include <optional>

struct ArticleRow
{
    QString id;
    qint64 boardId = 0;
    qint64 classId = 0;
    QString title, author, collection, derivation, content;
    QString dateAndTime; // as stored, "yyyy-MM-dd HH:mm:ss"
};

// What an add or an update writes.
struct ArticleFields
{
    qint64 boardId = 0;
    qint64 classId = 0;
    QString title, collection, derivation, content, author;
    QString dateAndTime; // "yyyy-MM-dd HH:mm:ss"
};

struct ArticleListRow
{
    QString id, title;
    qint64 boardId = 0;
    qint64 classId = 0;
};

struct ArticlePage
{
    long total = 0; // articles in the scope
    QList<ArticleListRow> rows;
};

class ArticleStore
{
public:
    static std::optional<ArticleRow> load(const QString& id);

    // Each change returns the Board rows whose counts it moved, read back afterwards in the order
    // their tree captions are refreshed, or nothing when it was refused (an add whose ID is taken,
    // an update or delete whose row is gone) and nothing was written.
    static std::optional<QList<BoardRow>> add(const QString& id, const ArticleFields& fields);
    static std::optional<QList<BoardRow>> update(const QString& id, const ArticleFields& fields);
    // Deletes the article and its attachments.
    static std::optional<QList<BoardRow>> remove(const QString& id);

    // How many articles are stored.
    static long count();

    // One page of a scope, newest first: (0, 0) every article, (0, category) a category,
    // (category, sub-category) a sub-category. `page` counts from 1.
    static ArticlePage listPage(qint64 first, qint64 second, int page, int pageSize);
};
