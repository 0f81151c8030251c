// SPDX-License-Identifier: MIT
// What bringing a collection in and taking it out needs beyond the article and category stores:
// the content keys of imported notes and files (table ScrivoraImport), so that running an import
// again adds only what is missing; the tags of imported notes (table ScrivoraTag), which the
// article row has no column for; and the articles of a scope in the order an export writes them.
// Every call is one data operation; several nest into one transaction under an outer DataAccess.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class TransferStore
{
public:
    // The article a content key brought in, when that article is still stored.
    static std::optional<QString> importedArticle(const QString& key);
    // Records that the content key became this article (replacing what the key named before).
    static void recordImport(const QString& key, const QString& articleId);

    // The tags kept for an article, in the order they were given.
    static QStringList tagsOf(const QString& articleId);
    static void setTags(const QString& articleId, const QStringList& tags);
    // Every article's tags at once, by article ID (for an export, which would otherwise ask
    // for each article).
    static QHash<QString, QStringList> allTags();

    // The IDs of the articles of a scope, oldest first: (0, 0) every article, (category, 0) a
    // category with its sub-categories, (category, sub-category) one sub-category.
    static QStringList articleIds(qint64 category, qint64 subCategory);
};
