// SPDX-License-Identifier: MIT
#include "categories/CategoryModel.h"

#include "categories/TreeNodes.h"
#include "store/DataAccess.h"
#include "usecases/CategoryUseCases.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

// The ID held in the selected node's key when the node is of the given kind, else empty. Renames
// and removals use it so that they touch only the selected row, even when another row has the
// same name.
QString selectedId(QTreeWidget* tree, NodeKind kind)
{
    // The key holds both kind and ID. The ID is returned only when the kind matches, so a selected
    // sub-category gives an empty ID to a category removal.
    const QString key = nodes::Key(tree ? tree->currentItem() : nullptr);
    return nodes::Kind(key) == kind ? nodes::Number(key) : QString();
}

void refillBoardBox(QComboBox* box)
{
    if (!box)
        return;
    // The box is rebuilt from the stored rows rather than edited in place, so after a rename or
    // removal it lists exactly what is stored.
    const QList<BoardRow> rows = CategoryStore::categories();
    box->clear();
    for (const BoardRow& row : rows)
        box->addItem(row.name);
}

void refillClassBox(const CategoryViews& views)
{
    // The sub-category list follows whatever category the category box shows; without that box, an
    // empty category name is looked up.
    if (views.CbClass)
        FillClassList(views.CbBoard ? views.CbBoard->currentText() : QString(), views.CbClass);
}

void removeSelectedNode(QTreeWidget* tree)
{
    // Deleting a tree item takes it and its children out of the tree; deleting null does nothing.
    if (tree)
        delete tree->currentItem();
}

void addNode(QTreeWidget* tree, const BoardRow& row)
{
    if (!tree)
        return;
    // Type 0 marks a category, placed under the root. Otherwise type is the parent category's ID:
    // a row with id 7 and type 3 becomes ClassKey(7) under BoardKey(3).
    if (row.type == 0)
        nodes::Add(tree, nodes::RootKey, nodes::BoardKey(row.id), nodes::Text(row.name, row.num),
                   nodes::BoardImage);
    else
        nodes::Add(tree, nodes::BoardKey(row.type), nodes::ClassKey(row.id), nodes::Text(row.name, row.num),
                   nodes::ClassImage);
}

void renameSelectedNode(QTreeWidget* tree, const BoardRow& row)
{
    // Renames whatever node is current, so callers must have resolved the row from that same
    // selected node.
    if (tree && tree->currentItem())
        tree->currentItem()->setText(0, nodes::Text(row.name, row.num));
}

} // namespace

void LoadTree(QTreeWidget* tree, QComboBox* box, const QString& rootText)
{
    tree->clear();
    // The root has an empty parent key and is the tree's first top-level item, so it exists even
    // when no category is stored.
    nodes::Add(tree, QString(), nodes::RootKey, rootText, nodes::RootImage);

    DataAccess operation;
    const QList<BoardRow> categories = CategoryStore::treeCategories();
    if (box)
        box->clear();
    for (const BoardRow& row : categories) {
        addNode(tree, row);
        if (box)
            box->addItem(row.name);
    }
    // Categories first, so every parent exists when its children arrive.
    for (const BoardRow& row : CategoryStore::treeSubCategories())
        addNode(tree, row);
    // Index 0 is the root added above, so this never reaches a missing item.
    tree->topLevelItem(0)->setExpanded(true);
}

bool NewBoard(const QString& name, const CategoryViews& views)
{
    // The node and box entry are added only once a stored row comes back, so a refused name never
    // appears in the views.
    const auto row = categories::add(name);
    if (!row)
        return false;
    addNode(views.tree, *row);
    if (views.CbBoard)
        views.CbBoard->addItem(row->name);
    return true;
}

bool RenameBoard(const QString& oldName, const QString& newName, const CategoryViews& views)
{
    // The tree and the box show the name once it is stored.
    const auto row = categories::rename(selectedId(views.tree, NodeKind::Board), oldName, newName);
    if (!row)
        return false;
    renameSelectedNode(views.tree, *row);
    refillBoardBox(views.CbBoard);
    return true;
}

bool RemoveBoard(const QString& nodeText, const CategoryViews& views)
{
    // The tree and the box change once the removal is stored.
    const auto removed = categories::remove(selectedId(views.tree, NodeKind::Board), nodes::Name(nodeText));
    if (!removed)
        return false;
    refillBoardBox(views.CbBoard);
    // The node goes last: it is the current item that selectedId read, and deleting it moves the
    // selection.
    removeSelectedNode(views.tree);
    return true;
}

bool NewClass(const QString& parentId, const QString& name, const CategoryViews& views)
{
    // A parent ID that is not a number converts to 0.
    const auto row = categories::addSub(parentId.toLongLong(), name);
    if (!row)
        return false;
    addNode(views.tree, *row);
    // The new sub-category is in sight at once.
    if (views.tree)
        if (QTreeWidgetItem* parent = nodes::Find(views.tree, nodes::BoardKey(row->type)))
            parent->setExpanded(true);
    // Refilled so the new name appears when its category is the one shown in the category box.
    refillClassBox(views);
    return true;
}

bool RenameClass(const QString& id, const QString& oldName, const QString& newName,
                 const CategoryViews& views)
{
    // Unlike the removals, the ID comes from the caller, not from the tree's selection.
    const auto row = categories::renameSub(id, oldName, newName);
    if (!row)
        return false;
    renameSelectedNode(views.tree, *row);
    refillClassBox(views);
    return true;
}

bool RemoveClass(const QString& nodeText, const CategoryViews& views)
{
    const auto removal =
        categories::removeSub(selectedId(views.tree, NodeKind::Class), nodes::Name(nodeText));
    if (!removal)
        return false;
    // The removal reports the parent category's updated row; its caption is redrawn so the shown
    // count drops with the removed sub-category.
    if (removal->parent && views.tree) {
        if (QTreeWidgetItem* node = nodes::Find(views.tree, nodes::BoardKey(removal->parent->id)))
            node->setText(0, nodes::Text(removal->parent->name, removal->parent->num));
    }
    refillClassBox(views);
    removeSelectedNode(views.tree);
    return true;
}

void FillClassList(const QString& categoryName, QComboBox* box)
{
    const QStringList names = categories::subCategoryNames(categoryName);
    box->clear();
    // The placeholder is always at index 0, so selecting index 0 chooses no sub-category.
    box->addItem(NoClassPlaceholder);
    box->addItems(names);
    box->setCurrentIndex(0);
}

// Appends without clearing either string or the box: for category "Work" with ID 3, boardList
// gains "Work[3]*", '*' separating entries.
void BuildNameLists(QString& boardList, QString& classList, QComboBox* box)
{
    DataAccess operation;
    for (const BoardRow& row : CategoryStore::categories()) {
        boardList += row.name + QLatin1Char('[') + QString::number(row.id) + QStringLiteral("]*");
        if (box)
            box->addItem(row.name);
    }
    for (const BoardRow& row : CategoryStore::subCategories())
        classList += row.name + QLatin1Char('[') + QString::number(row.id) + QStringLiteral("]*");
}

qint64 GetBoardID(const QString& name)
{
    return categories::categoryId(name);
}

qint64 GetClassID(const QString& name)
{
    // When several categories hold a sub-category of this name, only the first found is returned.
    return categories::anySubCategoryId(name);
}
