// SPDX-License-Identifier: MIT
// The table Article, with the counts its rows keep in Board and the attachments that follow them.
// Every member is one data operation running the program's own statements; texts reach it
// already cleaned.
#pragma once

#include "store/CategoryStore.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// What an add, an update or a delete changed.
struct ArticleChange
{
    qint64 oldBoardId = 0, oldClassId = 0; // where the row was filed (0 for an add)
    qint64 boardId = 0, classId = 0;       // where it is filed now (0 after a delete)
    // The Board rows whose counts moved, read back afterwards in the order their tree captions
    // are refreshed.
    QList<BoardRow> counts;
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
    // The rows of these articles, read by one statement, in the order of `ids`; an article no
    // longer stored is left out. For a few dozen at a time (an export's step).
    static QList<ArticleRow> loadMany(const QStringList& ids);

    // Each change returns what it changed, or nothing when it was refused (an add whose ID is
    // taken, an update or delete whose row is gone) and nothing was written. The moved counts
    // are announced through StoreEvents.
    static std::optional<ArticleChange> add(const QString& id, const ArticleFields& fields);
    static std::optional<ArticleChange> update(const QString& id, const ArticleFields& fields);
    // Deletes the article and its attachments.
    static std::optional<ArticleChange> remove(const QString& id);

    // Inside a data operation that adds many articles: they enter the text index together as it
    // commits, rather than each as it is written.
    static void indexAddedTogether();

    // How many articles are stored.
    static long count();
    // The stored IDs from `from` to `to` (both included), for finding free ones.
    static QStringList idsBetween(const QString& from, const QString& to);

    // One page of a scope, newest first: (0, 0) every article, (0, category) a category,
    // (category, sub-category) a sub-category. `page` counts from 1.
    static ArticlePage listPage(qint64 first, qint64 second, int page, int pageSize);
};
