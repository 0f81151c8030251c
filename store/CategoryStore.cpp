// SPDX-License-Identifier: MIT
#include "store/CategoryStore.h"

#include "store/DataAccess.h"
#include "store/SourceStore.h"
#include "store/Sql.h"
#include "store/StoreEvents.h"

namespace {

QString num(qint64 value)
{
    return QString::number(value);
}

// Every query here reads whole Board rows under a condition the caller builds, with numbers turned
// to text by num and names quoted by sql::text.
QString select(const QString& where)
{
    return QStringLiteral("Select * FROM [Board] WHERE ") + where;
}

BoardRow rowOf(const jet::Recordset& rs)
{
    return {FieldInt(rs, "ID"), FieldText(rs, "Class"), FieldInt(rs, "Type"), FieldInt(rs, "Num")};
}

// Opens its own DataAccess, so outside an operation this read is its own transaction, while inside
// an outer one it joins that work. Walks the recordset to its end, and no match gives an empty
// list.
QList<BoardRow> rows(const QString& where)
{
    DataAccess access;
    auto rs = access.Read(select(where));
    QList<BoardRow> result;
    for (; !rs->Eof(); rs->MoveNext())
        result << rowOf(*rs);
    return result;
}

// Only the first matching row is returned; when several match, the order the engine returns them
// in decides which one.
std::optional<BoardRow> first(const QString& where)
{
    DataAccess access;
    auto rs = access.Read(select(where));
    if (rs->Eof())
        return std::nullopt;
    return rowOf(*rs);
}

// Collapses the optional row to its ID, with 0 standing for no match.
qint64 firstId(const QString& where)
{
    const auto row = first(where);
    return row ? row->id : 0;
}

// The condition that finds the selected row: its ID alone when one is given (a name may itself
// hold "[" and so not survive the trip through a node text), else the name.
QString rowCondition(const QString& id, const QString& name)
{
    // For example, id "12" gives "ID=12", while an empty id or one like "abc" fails toLongLong and
    // falls back to "Class=" plus the quoted name.
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? QStringLiteral("ID=") + num(value) : QStringLiteral("Class=") + sql::text(name);
}

// Adds a Board row unless the statement already finds one (the name is taken). A category is
// written with its name only, so Type and Num keep their defaults.
std::optional<BoardRow> addUnlessFound(const QString& where, qint64 parent, const QString& name)
{
    // The recordset lives in an inner block so it closes before first() reads the row back and
    // before the events go out, while the DataAccess outlives it.
    DataAccess access;
    {
        // The same condition serves twice: here it finds a duplicate, and after the add it finds
        // the new row again.
        auto rs = access.Write(select(where));
        if (!rs->Eof())
            return std::nullopt;
        rs->AddNew();
        // A sub-category stores its parent's ID in Type, which is how childrenOf and the
        // Type=parent conditions find it later.
        if (parent != 0)
            SetFieldInt(*rs, "Type", parent);
        SetFieldText(*rs, "Class", name);
        rs->UpdateBatch();
    }
    // The row is read back so the caller gets it with its ID; if it cannot be found, a general
    // change notice goes out instead.
    const std::optional<BoardRow> added = first(where);
    if (added)
        StoreEvents::categoriesChanged({*added});
    else
        StoreEvents::changed();
    return added;
}

// Only the first matching row is renamed, and the returned row is read from the same recordset
// after UpdateBatch, so it carries the new name.
std::optional<BoardRow> rename(const QString& where, const QString& newName)
{
    DataAccess access;
    auto rs = access.Write(select(where));
    if (rs->Eof())
        return std::nullopt;
    SetFieldText(*rs, "Class", newName);
    rs->UpdateBatch();
    const BoardRow renamed = rowOf(*rs);
    StoreEvents::categoriesChanged({renamed});
    return renamed;
}

} // namespace

// The condition "Type > 0" here and "Type<>0" in subCategories pick the same rows as long as no
// Type is negative.
QList<BoardRow> CategoryStore::treeCategories()
{
    return rows(QStringLiteral("Type = 0"));
}

QList<BoardRow> CategoryStore::treeSubCategories()
{
    return rows(QStringLiteral("Type > 0"));
}

QList<BoardRow> CategoryStore::categories()
{
    return rows(QStringLiteral("Type=0"));
}

QList<BoardRow> CategoryStore::subCategories()
{
    return rows(QStringLiteral("Type<>0"));
}

// A parent of 0 returns the categories themselves, since Type 0 marks a category.
QList<BoardRow> CategoryStore::childrenOf(qint64 parent)
{
    return rows(QStringLiteral("Type=") + num(parent));
}

std::optional<BoardRow> CategoryStore::byId(qint64 id)
{
    return first(QStringLiteral("ID=") + num(id));
}

// Both parts must match, so an ID that belongs to another category's sub-category gives nothing.
std::optional<BoardRow> CategoryStore::subCategoryOf(qint64 id, qint64 parent)
{
    return first(QStringLiteral("ID=") + num(id) + QStringLiteral(" AND Type=") + num(parent));
}

// Only top-level rows are searched, so a sub-category with the same name is not found.
qint64 CategoryStore::categoryId(const QString& name)
{
    return firstId(QStringLiteral("Class=") + sql::text(name) + QStringLiteral(" AND Type=0"));
}

qint64 CategoryStore::subCategoryIdIn(const QString& name, qint64 parent)
{
    return firstId(QStringLiteral("Class=") + sql::text(name) + QStringLiteral(" AND Type=") + num(parent));
}

// When several categories hold a sub-category of that name, the first match wins.
qint64 CategoryStore::anySubCategoryId(const QString& name)
{
    return firstId(QStringLiteral("Class=") + sql::text(name) + QStringLiteral(" AND Type<>0"));
}

std::optional<BoardRow> CategoryStore::addCategory(const QString& name)
{
    return addUnlessFound(QStringLiteral("Class=") + sql::text(name) + QStringLiteral(" AND Type=0"), 0,
                          name);
}

// The duplicate check covers only this parent, so the same name may exist under another category
// or as a category.
std::optional<BoardRow> CategoryStore::addSubCategory(qint64 parent, const QString& name)
{
    return addUnlessFound(QStringLiteral("Class=") + sql::text(name) + QStringLiteral(" AND Type=") +
                              num(parent),
                          parent, name);
}

// Adding Type=0 after the row condition keeps an ID that names a sub-category from being renamed
// as a category.
std::optional<BoardRow> CategoryStore::renameCategory(const QString& id, const QString& oldName,
                                                      const QString& newName)
{
    return rename(rowCondition(id, oldName) + QStringLiteral(" AND Type=0"), newName);
}

std::optional<BoardRow> CategoryStore::renameSubCategory(const QString& id, const QString& oldName,
                                                         const QString& newName)
{
    return rename(rowCondition(id, oldName) + QStringLiteral(" AND Type<>0"), newName);
}

// The category's ID is captured before its row is deleted, then used to delete its dependent rows.
// For category 7, these are Board rows with Type=7 and the Article and Adjunct rows with
// BoardID=7. All of this happens in one operation, so an exception takes every step back.
std::optional<qint64> CategoryStore::removeCategory(const QString& id, const QString& name)
{
    DataAccess access;
    qint64 removed = 0;
    {
        auto rs = access.Write(select(rowCondition(id, name) + QStringLiteral(" AND Type=0")));
        if (rs->Eof())
            return std::nullopt;
        removed = FieldInt(*rs, "ID");
        rs->Delete();
        rs->UpdateBatch();
    }
    access.Execute(QStringLiteral("Delete * FROM [Board] WHERE Type=") + num(removed));
    access.Execute(QStringLiteral("Delete * FROM [Article] WHERE BoardID=") + num(removed));
    access.Execute(QStringLiteral("Delete * FROM [Adjunct] WHERE BoardID=") + num(removed));
    // This runs after the deletes in the same operation, so it sees the articles already gone.
    sources::forgetMissingArticles(access);
    StoreEvents::changed();
    StoreEvents::articlesRemoved();
    return removed;
}

std::optional<CategoryStore::SubCategoryRemoval> CategoryStore::removeSubCategory(const QString& id,
                                                                                  const QString& name)
{
    DataAccess access;
    // The row is read first because its Type (the parent) and Num drive the count update and the
    // deletes.
    const auto row = first(rowCondition(id, name) + QStringLiteral(" AND Type<>0"));
    if (!row)
        return std::nullopt;
    const qint64 parent = row->type, sub = row->id;
    // For example, a sub-category with Num 3 under parent 7 runs "Set Num=Num-3 WHERE ID=7",
    // lowering the parent's count by the articles filed under it.
    access.Execute(QStringLiteral("Update [Board] Set Num=Num-") + num(row->num) +
                   QStringLiteral(" WHERE ID=") + num(parent));
    access.Execute(QStringLiteral("Delete * FROM [Board] WHERE ID=") + num(sub));
    // Matching on both BoardID and ClassID leaves rows with the same ClassID under other
    // categories alone.
    access.Execute(QStringLiteral("Delete * FROM [Article] WHERE (BoardID=") + num(parent) +
                   QStringLiteral(") AND (ClassID=") + num(sub) + QLatin1Char(')'));
    access.Execute(QStringLiteral("Delete * FROM [Adjunct] WHERE (BoardID=") + num(parent) +
                   QStringLiteral(") AND (ClassID=") + num(sub) + QLatin1Char(')'));
    sources::forgetMissingArticles(access);
    // The parent is read after the update, so it carries the lowered count; if no parent row
    // exists, a general change notice goes out instead.
    SubCategoryRemoval removal{*row, byId(parent)};
    if (removal.parent)
        StoreEvents::categoriesChanged({*removal.parent});
    else
        StoreEvents::changed();
    StoreEvents::articlesRemoved();
    return removal;
}
