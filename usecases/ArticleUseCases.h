// SPDX-License-Identifier: MIT
// Articles without their widgets: what saving, loading, moving and deleting an article does, and
// what it changed. Each call is one data operation (one transaction); the categories whose counts
// moved are also announced through StoreEvents once the change is stored.
//
// A category's count (Board.Num) counts its articles, those filed in its sub-categories included;
// a sub-category's count its own articles.
#pragma once

#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"

#include <QList>
#include <QString>
#include <optional>

namespace article {

// Stored for an empty author, collector or source.
inline const QString Unknown = QStringLiteral("不详");
// How saved times are written and shown.
inline const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace article

namespace articles {

// An article as the editor holds it: the category and sub-category by name, texts as typed.
struct ArticleDraft
{
    QString id;
    QString category, subCategory;
    QString title, author, collection, derivation, content;
};

enum class SaveMode {
    Add,    // a new row; refused when the ID is taken
    Update, // the stored row; refused when it is gone
};

// What a save, a move or a delete changed.
struct SavedArticle
{
    QString id;
    qint64 oldBoardId = 0, oldClassId = 0; // where it was filed (0 for a new article)
    qint64 boardId = 0, classId = 0;       // where it is filed now (0 after a delete)
    // The categories and sub-categories whose counts moved, read back after the change, in the
    // order their tree captions are rewritten.
    QList<BoardRow> counts;
};

// Cleans the texts, finds the category and sub-category by name (an unknown name files under 0),
// stamps the time from the one clock and writes the row with its counts in one transaction.
// Nothing when refused; nothing is written then.
std::optional<SavedArticle> save(const ArticleDraft& draft, SaveMode mode);

// Files the stored article under another category and sub-category (by name), keeping its texts
// and its time. Nothing when the row is gone.
std::optional<SavedArticle> move(const QString& id, const QString& category, const QString& subCategory);

// Deletes the article with its attachments and lowers the counts. Nothing when the row is gone.
std::optional<SavedArticle> remove(const QString& id);

// Everything the editor shows of a stored article.
struct ArticleView
{
    QString id;
    QString title, author, collection, derivation;
    QString dateAndTime; // "yyyy-MM-dd HH:mm:ss"
    QString content;     // cleaned for the text box
    qint64 boardId = 0, classId = 0;
    QString categoryName;             // empty when the category is gone
    QString subCategoryName;          // empty when filed in none, or it is gone
    QList<AttachmentRow> attachments; // newest first
};

// Nothing when the row is gone.
std::optional<ArticleView> load(const QString& id);

// The stored title for a link caption: up to 20 characters, longer ones cut to 20 and "...";
// empty when the row is gone.
QString linkTitle(const QString& id);

} // namespace articles
