// SPDX-License-Identifier: MIT
#include "store/TransferStore.h"

#include "store/DataAccess.h"
#include "store/Sql.h"
#include "store/StoreEvents.h"

namespace {

// The longest tag the table keeps, in characters.
constexpr int TagLength = 100;

// The key goes through sql::text, so an apostrophe in it cannot end the literal.
QString keyQuery(const QString& key)
{
    return QStringLiteral("Select * FROM [ScrivoraImport] WHERE [Key]=") + sql::text(key);
}

} // namespace

std::optional<QString> TransferStore::importedArticle(const QString& key)
{
    DataAccess access;
    auto rs = access.Read(keyQuery(key));
    if (rs->Eof())
        return std::nullopt;
    const QString id = FieldText(*rs, "StrID");
    // A key whose article has since been deleted counts as not imported, so a new import brings
    // the article in again; its record stays until recordImport overwrites it.
    if (access.Read(QStringLiteral("Select * FROM [Article] WHERE ID=") + sql::text(id))->Eof())
        return std::nullopt;
    return id;
}

void TransferStore::recordImport(const QString& key, const QString& articleId)
{
    DataAccess access;
    // The key's row is opened for writing: a new row carrying the key is added when none exists,
    // else the row found has its StrID replaced.
    auto rs = access.Write(keyQuery(key));
    if (rs->Eof()) {
        rs->AddNew();
        SetFieldText(*rs, "Key", key);
    }
    SetFieldText(*rs, "StrID", articleId);
    rs->UpdateBatch();
    StoreEvents::changed();
}

QStringList TransferStore::tagsOf(const QString& articleId)
{
    DataAccess access;
    QStringList tags;
    for (auto rs =
             access.Read(QStringLiteral("Select * FROM [ScrivoraTag] WHERE StrID=") + sql::text(articleId));
         !rs->Eof(); rs->MoveNext())
        tags << FieldText(*rs, "Tag");
    return tags;
}

QHash<QString, QStringList> TransferStore::allTags()
{
    DataAccess access;
    QHash<QString, QStringList> tags;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraTag]")); !rs->Eof(); rs->MoveNext())
        tags[FieldText(*rs, "StrID")] << FieldText(*rs, "Tag");
    return tags;
}

void TransferStore::setTags(const QString& articleId, const QStringList& tags)
{
    DataAccess access;
    // The old tags are deleted before the new ones are written, so the list replaces them all; an
    // empty list only clears.
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraTag] WHERE StrID=") + sql::text(articleId));
    // Reported right after the delete, since that alone changes the file even when no tags follow.
    StoreEvents::changed();
    if (tags.isEmpty())
        return;
    auto rs = access.Write(QStringLiteral("Select * FROM [ScrivoraTag] WHERE StrID=") + sql::text(articleId));
    for (const QString& tag : tags) {
        rs->AddNew();
        SetFieldText(*rs, "StrID", articleId);
        // A tag longer than TagLength characters is cut to its first 100 rather than refused.
        SetFieldText(*rs, "Tag", tag.left(TagLength));
    }
    rs->UpdateBatch();
}

QStringList TransferStore::articleIds(qint64 category, qint64 subCategory)
{
    QString where;
    // Category 0 means no filter, and the sub-category is then ignored: (0, 5) lists every
    // article.
    if (category != 0)
        where = QStringLiteral(" WHERE BoardID=") + QString::number(category);
    if (category != 0 && subCategory != 0)
        where += QStringLiteral(" AND ClassID=") + QString::number(subCategory);
    DataAccess access;
    QStringList ids;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [Article]") + where +
                               QStringLiteral(" ORDER BY DateAndTime"));
         !rs->Eof(); rs->MoveNext())
        ids << FieldText(*rs, "ID");
    return ids;
}
