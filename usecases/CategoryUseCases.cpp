// SPDX-License-Identifier: MIT
#include "usecases/CategoryUseCases.h"

#include "store/DataAccess.h"
#include "usecases/CleanText.h"

namespace categories {

using usecases::cleanName;

// Every wrapper here passes names through cleanName before the store sees them, so names are
// stored and looked up in the same cleaned form; the store's optional result is returned
// unchanged.
std::optional<BoardRow> add(const QString& name)
{
    return CategoryStore::addCategory(cleanName(name));
}

std::optional<BoardRow> addSub(qint64 parent, const QString& name)
{
    return CategoryStore::addSubCategory(parent, cleanName(name));
}

std::optional<BoardRow> rename(const QString& id, const QString& oldName, const QString& newName)
{
    // Both the old and the new name are cleaned, so the old one reaches the store in the same form
    // the names were stored in.
    return CategoryStore::renameCategory(id, cleanName(oldName), cleanName(newName));
}

std::optional<BoardRow> renameSub(const QString& id, const QString& oldName, const QString& newName)
{
    return CategoryStore::renameSubCategory(id, cleanName(oldName), cleanName(newName));
}

std::optional<qint64> remove(const QString& id, const QString& name)
{
    return CategoryStore::removeCategory(id, cleanName(name));
}

std::optional<CategoryStore::SubCategoryRemoval> removeSub(const QString& id, const QString& name)
{
    return CategoryStore::removeSubCategory(id, cleanName(name));
}

QStringList subCategoryNames(const QString& categoryName)
{
    // The one DataAccess object spans both the ID lookup and the read of the children, making them
    // a single data operation.
    DataAccess operation;
    QStringList names;
    // Only a category's row may supply the ID: a sub-category elsewhere can carry the same name.
    const qint64 id = CategoryStore::categoryId(cleanName(categoryName));
    // An unknown category name gives ID 0, and the answer is then an empty list.
    if (id != 0)
        for (const BoardRow& row : CategoryStore::childrenOf(id))
            names << row.name;
    return names;
}

qint64 categoryId(const QString& name)
{
    return CategoryStore::categoryId(cleanName(name));
}

qint64 anySubCategoryId(const QString& name)
{
    // No category is given here, unlike the lookup inside one category, so a name that repeats
    // under several categories does not pick out a single one.
    return CategoryStore::anySubCategoryId(cleanName(name));
}

} // namespace categories
