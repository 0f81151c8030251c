// SPDX-License-Identifier: MIT
#include "store/ArticleStore.h"

#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Global.h"
#include "store/SourceStore.h"
#include "store/Sql.h"
#include "store/StoreEvents.h"

#include <QHash>

namespace {

QString num(qint64 value)
{
    return QString::number(value);
}

// Selects the whole row of one article, with the ID passed through sql::text rather than spliced
// in raw.
QString articleQuery(const QString& id)
{
    return QStringLiteral("Select * FROM [Article] WHERE ID=") + sql::text(id);
}

// `where` is appended right after "WHERE ID=", so a caller can add " AND Type=…" to pick a
// sub-category row. Only the sign of delta is used: +3 still adds just one.
void changeCount(DataAccess& access, const QString& where, int delta)
{
    access.Execute(QStringLiteral("Update [Board] Set Num=Num") +
                   (delta > 0 ? QStringLiteral("+1") : QStringLiteral("-1")) + QStringLiteral(" WHERE ID=") +
                   where);
}

// Writes the columns an add and an update share, in the order the row is written.
void writeColumns(jet::Recordset& rs, const ArticleFields& f)
{
    // The Derivation column holds what sources::rowText gives. rowAt rebuilds the full value with
    // sources::whole from that text and what sources::keep stored.
    SetFieldInt(rs, "BoardID", f.boardId);
    SetFieldInt(rs, "ClassID", f.classId);
    SetFieldText(rs, "Title", f.title);
    SetFieldText(rs, "Collection", f.collection);
    SetFieldText(rs, "Derivation", sources::rowText(f.derivation));
    SetFieldText(rs, "Content", f.content);
    SetFieldText(rs, "Author", f.author);
    // The stored text "yyyy-MM-dd HH:mm:ss" goes through jet::Value::date, so the column receives
    // a date and not a string.
    rs.SetField("DateAndTime", jet::Value::date(f.dateAndTime.toStdString()));
}

// Appends the row, when there is one, whose caption shows a changed count.
void readBack(QList<BoardRow>& rows, const std::optional<BoardRow>& row)
{
    // A category row that can no longer be found adds nothing, so the returned list may be shorter
    // than the number of counts moved.
    if (row)
        rows << *row;
}

// An article came or went: the counts of its sub-category and category move by delta, and their
// rows are read back for the tree captions.
QList<BoardRow> countAndReadBack(DataAccess& access, qint64 boardId, qint64 classId, int delta)
{
    // A sub-category row is matched by its own ID and by Type equal to its category. For example,
    // classId 7 under board 3 gives "7 AND Type=3". A classId of 0 means the article is filed in
    // the category alone.
    if (classId != 0)
        changeCount(access, num(classId) + QStringLiteral(" AND Type=") + num(boardId), delta);
    changeCount(access, num(boardId), delta);
    QList<BoardRow> changed;
    // The category comes first and then its sub-category, the order in which the tree captions are
    // refreshed.
    readBack(changed, CategoryStore::byId(boardId));
    if (classId != 0)
        readBack(changed, CategoryStore::subCategoryOf(classId, boardId));
    StoreEvents::categoriesChanged(changed);
    return changed;
}

} // namespace

namespace {

ArticleRow rowAt(DataAccess& access, const jet::Recordset& rs)
{
    ArticleRow row;
    row.id = FieldText(rs, "ID");
    row.title = FieldText(rs, "Title");
    row.author = FieldText(rs, "Author");
    row.collection = FieldText(rs, "Collection");
    // The derivation is rebuilt through the same connection as the row that was read.
    row.derivation = sources::whole(access, row.id, FieldText(rs, "Derivation"));
    row.dateAndTime = FieldText(rs, "DateAndTime");
    row.content = FieldText(rs, "Content");
    row.boardId = FieldInt(rs, "BoardID");
    row.classId = FieldInt(rs, "ClassID");
    return row;
}

} // namespace

std::optional<ArticleRow> ArticleStore::load(const QString& id)
{
    DataAccess access;
    auto rs = access.Read(articleQuery(id));
    if (rs->Eof())
        return std::nullopt;
    return rowAt(access, *rs);
}

QList<ArticleRow> ArticleStore::loadMany(const QStringList& ids)
{
    // With no IDs the statement would end in a bare "WHERE ", so it returns before anything is
    // read.
    if (ids.isEmpty())
        return {};
    QStringList terms;
    for (const QString& id : ids)
        terms << QStringLiteral("ID=") + sql::text(id);
    DataAccess access;
    QHash<QString, ArticleRow> found;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [Article] WHERE ") +
                               terms.join(QStringLiteral(" OR ")));
         !rs->Eof(); rs->MoveNext()) {
        ArticleRow row = rowAt(access, *rs);
        // The rows come back in no promised order, so they are keyed by ID and then reordered by
        // walking `ids`.
        found.insert(row.id, std::move(row));
    }
    QList<ArticleRow> rows;
    for (const QString& id : ids)
        if (const auto it = found.find(id); it != found.end())
            rows.append(std::move(*it));
    return rows;
}

std::optional<ArticleChange> ArticleStore::add(const QString& id, const ArticleFields& fields)
{
    DataAccess access;
    {
        // If a row is already present, the ID is taken, and the add is refused before anything is
        // written.
        auto rs = access.WriteServerSide(articleQuery(id));
        if (!rs->Eof())
            return std::nullopt;
        rs->AddNew();
        SetFieldText(*rs, "ID", id);
        writeColumns(*rs, fields);
        // The new row is committed inside this block, before the recordset is released and before
        // the counts move.
        rs->UpdateBatch();
    }
    sources::keep(access, id, fields.derivation);
    ArticleChange change;
    change.boardId = fields.boardId;
    change.classId = fields.classId;
    change.counts = countAndReadBack(access, fields.boardId, fields.classId, +1);
    return change;
}

std::optional<ArticleChange> ArticleStore::update(const QString& id, const ArticleFields& fields)
{
    DataAccess access;
    qint64 oldBoardId = 0, oldClassId = 0;
    {
        // The old filing is read before writeColumns overwrites it, because the count moves below
        // depend on it.
        auto rs = access.WriteServerSide(articleQuery(id));
        // A row deleted meanwhile: nothing to update, and no count may move.
        if (rs->Eof())
            return std::nullopt;
        oldBoardId = FieldInt(*rs, "BoardID");
        oldClassId = FieldInt(*rs, "ClassID");
        writeColumns(*rs, fields);
        rs->UpdateBatch();
    }
    sources::keep(access, id, fields.derivation);
    const qint64 boardId = fields.boardId, classId = fields.classId;
    // Attachments are rewritten only when the board or sub-category changed. A title or text edit
    // leaves them untouched.
    if (oldBoardId != boardId || oldClassId != classId) {
        // The attachments follow their article; a later removal of the old category would
        // otherwise delete them with it.
        auto rs = access.Write(QStringLiteral("Select * FROM [Adjunct] WHERE StrID=") + sql::text(id));
        for (; !rs->Eof(); rs->MoveNext()) {
            SetFieldInt(*rs, "BoardID", boardId);
            SetFieldInt(*rs, "ClassID", classId);
        }
        rs->UpdateBatch();
    }
    QList<BoardRow> changed;
    // The category count is one less in the old category and one more in the new. Both rows are
    // read back, the old one first.
    if (oldBoardId != boardId) {
        changeCount(access, num(oldBoardId), -1);
        changeCount(access, num(boardId), +1);
        readBack(changed, CategoryStore::byId(oldBoardId));
        readBack(changed, CategoryStore::byId(boardId));
    }
    if (oldClassId != classId) {
        // The old sub-category row is matched under the old board, and the new one under the new
        // board.
        changeCount(access, num(oldClassId) + QStringLiteral(" AND Type=") + num(oldBoardId), -1);
        changeCount(access, num(classId) + QStringLiteral(" AND Type=") + num(boardId), +1);
        if (oldClassId != 0)
            readBack(changed, CategoryStore::byId(oldClassId));
        if (classId != 0)
            readBack(changed, CategoryStore::subCategoryOf(classId, boardId));
    }
    StoreEvents::categoriesChanged(changed);
    // The aggregate follows ArticleChange's field order: old filing, new filing, then the rows
    // whose counts moved.
    return ArticleChange{oldBoardId, oldClassId, boardId, classId, changed};
}

std::optional<ArticleChange> ArticleStore::remove(const QString& id)
{
    DataAccess access;
    qint64 boardId = 0, classId = 0;
    {
        auto rs = access.Write(articleQuery(id));
        if (rs->Eof())
            return std::nullopt;
        boardId = FieldInt(*rs, "BoardID");
        classId = FieldInt(*rs, "ClassID");
        // The filing is saved before the delete, since it is needed for the counts afterwards.
        rs->Delete();
        rs->UpdateBatch();
    }
    // After the article row is gone, its attachments, their extracted text and its kept derivation
    // are removed.
    access.Execute(QStringLiteral("Delete * FROM [Adjunct] WHERE StrID=") + sql::text(id));
    attachtext::forgetArticle(id);
    sources::forget(access, id);
    ArticleChange change;
    change.oldBoardId = boardId;
    change.oldClassId = classId;
    // boardId and classId stay 0 in the change, marking a delete. categoriesChanged fires inside
    // countAndReadBack, before articlesRemoved below.
    change.counts = countAndReadBack(access, boardId, classId, -1);
    StoreEvents::articlesRemoved();
    return change;
}

long ArticleStore::count()
{
    DataAccess access;
    // The count is the RecordCount of a select over every row.
    return access.Read(QStringLiteral("Select * FROM [Article]"))->RecordCount();
}

void ArticleStore::indexAddedTogether()
{
    DataAccess access;
    // A DataAccess stays alive while the table is registered, so the join happens within the
    // current data operation.
    jet::TextIndex::AddAtCommit(Global::DbConnect.toStdString(), "Article");
}

QStringList ArticleStore::idsBetween(const QString& from, const QString& to)
{
    DataAccess access;
    QStringList ids;
    // Both bounds are included, and IDs are compared as the engine compares their stored text.
    for (auto rs = access.Read(QStringLiteral("Select * FROM [Article] WHERE ID>=") + sql::text(from) +
                               QStringLiteral(" AND ID<=") + sql::text(to));
         !rs->Eof(); rs->MoveNext())
        ids << FieldText(*rs, "ID");
    return ids;
}

ArticlePage ArticleStore::listPage(qint64 first, qint64 second, int page, int pageSize)
{
    QString sql;
    // A non-zero first value filters on both columns, treating second as the sub-category.
    // Otherwise a non-zero second value names the category alone.
    if (first != 0)
        sql = QStringLiteral("Select * FROM [Article] WHERE BoardID=") + num(first) +
              QStringLiteral(" AND ClassID=") + num(second) + QStringLiteral(" ORDER BY DateAndTime DESC");
    else if (second != 0)
        sql = QStringLiteral("Select * FROM [Article] WHERE BoardID=") + num(second) +
              QStringLiteral(" ORDER BY DateAndTime DESC");
    else
        sql = QStringLiteral("Select * FROM [Article] ORDER BY DateAndTime DESC");

    DataAccess access;
    auto rs = access.Read(sql);
    ArticlePage result;
    result.total = rs->RecordCount();
    if (result.total == 0)
        return result;
    // The cursor holds row identities only: one jump to the page, then just the rows shown are read.
    rs->Move(long(page) * pageSize - pageSize);
    // Reading stops at pageSize rows or at the end, so the last page may hold fewer.
    for (int added = 0; added < pageSize && !rs->Eof(); ++added, rs->MoveNext())
        result.rows << ArticleListRow{FieldText(*rs, "ID"), FieldText(*rs, "Title"), FieldInt(*rs, "BoardID"),
                                      FieldInt(*rs, "ClassID")};
    return result;
}
