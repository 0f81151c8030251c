// SPDX-License-Identifier: MIT
#include "store/AttachmentStore.h"

#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Sql.h"
#include "store/StoreEvents.h"

namespace {

// list appends its ORDER BY to this statement, so it must end at its WHERE criterion; sql::text
// turns the article ID into the literal compared with StrID.
QString byArticle(const QString& articleId)
{
    return QStringLiteral("Select * FROM [Adjunct] WHERE StrID=") + sql::text(articleId);
}

// Names match without regard to letter case, so "Report.PDF" and "report.pdf" are one file to
// holds, removeFirst and data.
bool sameName(const jet::Recordset& rs, const QString& fileName)
{
    return FieldText(rs, "FileName").compare(fileName, Qt::CaseInsensitive) == 0;
}

// The row's ID tells apart two files of one name; removeRow and rowData match on it.
bool sameRow(const jet::Recordset& rs, qint64 rowId)
{
    return FieldInt(rs, "ID") == rowId;
}

// Deletes the first attachment of the article that `match` accepts.
template <typename Match> bool removeFirstWhere(const QString& articleId, Match match)
{
    // The write cursor covers only this article's rows, and the loop stops at the first accepted
    // row, so of two rows of one name only the one the table returns first is deleted.
    DataAccess access;
    auto rs = access.Write(byArticle(articleId));
    for (; !rs->Eof(); rs->MoveNext()) {
        if (match(*rs)) {
            // The ID is read before Delete so that forget has it once the row is gone.
            const qint64 rowId = FieldInt(*rs, "ID");
            rs->Delete();
            rs->UpdateBatch();
            // The text read from the file goes with it, in the same transaction.
            attachtext::forget(rowId);
            // Listeners are told only when a row was removed; a miss returns false with no event.
            StoreEvents::changed();
            return true;
        }
    }
    return false;
}

// The bytes of the first attachment of the article that `match` accepts.
template <typename Match> std::optional<QByteArray> firstDataWhere(const QString& articleId, Match match)
{
    DataAccess access;
    // A read cursor: the bytes of the first accepted row in table order, or nullopt when no row
    // matches or the article has none.
    auto rs = access.Read(byArticle(articleId));
    for (; !rs->Eof(); rs->MoveNext())
        if (match(*rs))
            return FieldBytes(*rs, "FileData");
    return std::nullopt;
}

} // namespace

QList<AttachmentRow> AttachmentStore::list(const QString& articleId)
{
    DataAccess access;
    // Rows come in descending ID order; FileData is not copied into the returned rows.
    auto rs = access.Read(byArticle(articleId) + QStringLiteral(" ORDER BY ID DESC"));
    QList<AttachmentRow> rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows.append({FieldInt(*rs, "ID"), FieldText(*rs, "FileName"), FieldText(*rs, "FileExt"),
                     FieldInt(*rs, "FileSize")});
    return rows;
}

QHash<QString, QList<AttachmentRow>> AttachmentStore::listMany(const QStringList& articleIds)
{
    QHash<QString, QList<AttachmentRow>> lists;
    // An empty list returns before any statement is built, since the criterion would otherwise be
    // empty.
    if (articleIds.isEmpty())
        return lists;
    // A row names its article as the criterion matches it: without letter case.
    QHash<QString, QString> given;
    QStringList terms;
    for (const QString& id : articleIds) {
        // Keyed by the case-folded ID so that a row whose StrID differs from the requested ID only
        // in case lands under the caller's spelling; of two requested IDs that differ only in
        // case, the later one wins.
        given.insert(id.toCaseFolded(), id);
        // One OR term per ID, so the statement grows with the list.
        terms << QStringLiteral("StrID=") + sql::text(id);
    }
    DataAccess access;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [Adjunct] WHERE ") +
                               terms.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY ID DESC"));
         !rs->Eof(); rs->MoveNext())
        lists[given.value(FieldText(*rs, "StrID").toCaseFolded())].append(
            {FieldInt(*rs, "ID"), FieldText(*rs, "FileName"), FieldText(*rs, "FileExt"),
             FieldInt(*rs, "FileSize")});
    return lists;
}

ArticleBoard AttachmentStore::articleBoard(const QString& articleId)
{
    DataAccess access;
    auto rs = access.Read(QStringLiteral("Select * FROM [Article] WHERE ID=") + sql::text(articleId));
    // An unstored article gives both values zero.
    if (rs->Eof())
        return {};
    return {FieldInt(*rs, "BoardID"), FieldInt(*rs, "ClassID")};
}

bool AttachmentStore::holds(const QString& articleId, const QString& fileName, qint64 size)
{
    DataAccess access;
    auto rs = access.Read(byArticle(articleId));
    // Name (any case) and exact byte size must both match; a file of the same name with another
    // length does not count.
    for (; !rs->Eof(); rs->MoveNext())
        if (sameName(*rs, fileName) && FieldInt(*rs, "FileSize") == size)
            return true;
    return false;
}

void AttachmentStore::append(const QString& articleId, const ArticleBoard& board, const QString& fileName,
                             const QString& fileExt, QByteArray data)
{
    DataAccess access;
    // Only the article's own rows are opened (found through the index on StrID): a cursor over
    // the whole table would cost each append as much as the rows already stored.
    auto rs = access.Write(byArticle(articleId));
    rs->AddNew();
    SetFieldText(*rs, "StrID", articleId);
    SetFieldInt(*rs, "BoardID", board.boardId);
    SetFieldInt(*rs, "ClassID", board.classId);
    SetFieldText(*rs, "FileName", fileName);
    SetFieldText(*rs, "FileExt", fileExt);
    // The size is taken before the bytes are moved into the field, because after std::move the
    // array may be empty.
    SetFieldInt(*rs, "FileSize", data.size());
    SetFieldBytes(*rs, "FileData", std::move(data));
    // A single UpdateBatch stores the whole row; attachmentAdded fires only after it returns.
    rs->UpdateBatch();
    StoreEvents::attachmentAdded();
}

bool AttachmentStore::removeFirst(const QString& articleId, const QString& fileName)
{
    return removeFirstWhere(articleId, [&](const jet::Recordset& rs) { return sameName(rs, fileName); });
}

std::optional<QByteArray> AttachmentStore::data(const QString& articleId, const QString& fileName)
{
    return firstDataWhere(articleId, [&](const jet::Recordset& rs) { return sameName(rs, fileName); });
}

bool AttachmentStore::removeRow(const QString& articleId, qint64 rowId)
{
    return removeFirstWhere(articleId, [&](const jet::Recordset& rs) { return sameRow(rs, rowId); });
}

std::optional<QByteArray> AttachmentStore::rowData(const QString& articleId, qint64 rowId)
{
    return firstDataWhere(articleId, [&](const jet::Recordset& rs) { return sameRow(rs, rowId); });
}
