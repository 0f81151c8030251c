// SPDX-License-Identifier: MIT
// Categories and sub-categories: rows of the table Board, mirrored in the category tree and in the
// editor's two combo boxes, which every routine here keeps current in place.
#pragma once

#include <QString>

class QComboBox;
class QTreeWidget;

// The views a category change keeps current. CbBoard and CbClass may be null.
struct CategoryViews
{
    QTreeWidget* tree = nullptr;
    QComboBox* CbBoard = nullptr;
    QComboBox* CbClass = nullptr;
};

inline const QString NoClassPlaceholder = QStringLiteral("--不分类别--");

// Rebuilds the tree (root, categories, sub-categories) and the category box.
void LoadTree(QTreeWidget* tree, QComboBox* box, const QString& rootText);

// Adds a category; false when one of that name exists.
bool NewBoard(const QString& name, const CategoryViews& views);
// Renames the selected category; false when its row is not found.
bool RenameBoard(const QString& oldName, const QString& newName, const CategoryViews& views);
// Removes the selected category with its sub-categories, articles and attachments.
bool RemoveBoard(const QString& nodeText, const CategoryViews& views);

// Adds a sub-category under the category with that ID; false when the category has one of that name.
bool NewClass(const QString& parentId, const QString& name, const CategoryViews& views);
// Renames the sub-category with that ID; false when not found.
bool RenameClass(const QString& id, const QString& oldName, const QString& newName,
                 const CategoryViews& views);
// Removes the selected sub-category with its articles and attachments, lowering the parent's count.
bool RemoveClass(const QString& nodeText, const CategoryViews& views);

// Fills the box with the placeholder and the sub-categories of the named category; selects the
// placeholder.
void FillClassList(const QString& categoryName, QComboBox* box);

// Appends name[ID]* for every category and every sub-category; adds category names to the box.
void BuildNameLists(QString& boardList, QString& classList, QComboBox* box = nullptr);

// The ID of the category of that name, 0 when none.
qint64 GetBoardID(const QString& name);
// The ID of the first sub-category of that name in any category, 0 when none.
qint64 GetClassID(const QString& name);
