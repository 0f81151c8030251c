// SPDX-License-Identifier: MIT
// Categories and sub-categories without their widgets. Names are cleaned here (ChkStr); a row to
// rename or remove is found by its ID when one is given, else by its name. Each call is one data
// operation; changed names and counts are announced through StoreEvents once stored.
#pragma once

#include "store/CategoryStore.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace categories {

// The new row; nothing when the level already has one of that name.
std::optional<BoardRow> add(const QString& name);
std::optional<BoardRow> addSub(qint64 parent, const QString& name);

// The renamed row; nothing when it is not found.
std::optional<BoardRow> rename(const QString& id, const QString& oldName, const QString& newName);
std::optional<BoardRow> renameSub(const QString& id, const QString& oldName, const QString& newName);

// Removes a category with its sub-categories, articles and attachments: its ID, or nothing.
std::optional<qint64> remove(const QString& id, const QString& name);
// Removes a sub-category with its articles and attachments and lowers its category's count.
std::optional<CategoryStore::SubCategoryRemoval> removeSub(const QString& id, const QString& name);

// The names of the sub-categories of the category of that name (none when there is no such
// category: a sub-category elsewhere may carry the name).
QStringList subCategoryNames(const QString& categoryName);
// IDs by name, 0 when none: a category; the first sub-category of that name in any category.
qint64 categoryId(const QString& name);
qint64 anySubCategoryId(const QString& name);

} // namespace categories
