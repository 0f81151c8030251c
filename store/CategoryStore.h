// SPDX-License-Identifier: MIT
// The table Board: categories (Type 0) and sub-categories (Type = the parent's ID), with the count
// of articles filed under each (Num). Every member is one data operation running the program's
// own statements; names reach it already cleaned (ChkStr).
#pragma once

#include <QList>
#include <QString>
#include <optional>

struct BoardRow
{
    qint64 id = 0;
    QString name;    // Class
    qint64 type = 0; // 0 for a category, the parent's ID for a sub-category
    qint64 num = 0;  // articles filed under it
};

class CategoryStore
{
public:
    // The tree's two reads: categories, then sub-categories.
    static QList<BoardRow> treeCategories();
    static QList<BoardRow> treeSubCategories();
    // The same rows for the name lists and the category box.
    static QList<BoardRow> categories();
    static QList<BoardRow> subCategories();
    // The sub-categories of one category.
    static QList<BoardRow> childrenOf(qint64 parent);

    static std::optional<BoardRow> byId(qint64 id);
    // The sub-category with that ID under that category.
    static std::optional<BoardRow> subCategoryOf(qint64 id, qint64 parent);
    // IDs by name (0 when none): a category; a sub-category of one category; any sub-category.
    static qint64 categoryId(const QString& name);
    static qint64 subCategoryIdIn(const QString& name, qint64 parent);
    static qint64 anySubCategoryId(const QString& name);

    // Adds a row unless one of that name exists at that level; the new row, or nothing when taken.
    static std::optional<BoardRow> addCategory(const QString& name);
    static std::optional<BoardRow> addSubCategory(qint64 parent, const QString& name);

    // The row to rename or remove is found by its ID when `id` holds one, else by its name.
    static std::optional<BoardRow> renameCategory(const QString& id, const QString& oldName,
                                                  const QString& newName);
    static std::optional<BoardRow> renameSubCategory(const QString& id, const QString& oldName,
                                                     const QString& newName);
    // Removes a category with its sub-categories, articles and attachments; its ID, or nothing.
    static std::optional<qint64> removeCategory(const QString& id, const QString& name);

    struct SubCategoryRemoval
    {
        BoardRow removed;
        std::optional<BoardRow> parent; // the parent's row afterwards
    };
    // Removes a sub-category with its articles and attachments and lowers the parent's count;
    // nothing when the sub-category was not found.
    static std::optional<SubCategoryRemoval> removeSubCategory(const QString& id, const QString& name);
};
