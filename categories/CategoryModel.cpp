// SPDX-License-Identifier: MIT
#include "categories/CategoryModel.h"

#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "store/CategoryStore.h"
#include "store/DataAccess.h"
#include "store/Global.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

QString ChkStr(const QString& text)
{
    return Global::Lib().ChkStr(text);
}

// The ID held in the selected node's key when the node is of the given kind, else empty. Renames
// and removals use it so that they touch only the selected row, even when another row has the
// same name.
QString selectedId(QTreeWidget* tree, NodeKind kind)
{
    const QString key = nodes::Key(tree ? tree->currentItem() : nullptr);
    return nodes::Kind(key) == kind ? nodes::Number(key) : QString();
}

void refillBoardBox(QComboBox* box)
{
    if (!box)
        return;
    const QList<BoardRow> rows = CategoryStore::categories();
    box->clear();
    for (const BoardRow& row : rows)
        box->addItem(row.name);
}

void refillClassBox(const CategoryViews& views)
{
    if (views.CbClass)
        FillClassList(views.CbBoard ? views.CbBoard->currentText() : QString(), views.CbClass);
}

void removeSelectedNode(QTreeWidget* tree)
{
    if (tree)
        delete tree->currentItem();
}

void addNode(QTreeWidget* tree, const BoardRow& row)
{
    if (!tree)
        return;
    if (row.type == 0)
        nodes::Add(tree, nodes::RootKey, nodes::BoardKey(row.id), nodes::Text(row.name, row.num),
                   nodes::BoardImage);
    else
        nodes::Add(tree, nodes::BoardKey(row.type), nodes::ClassKey(row.id), nodes::Text(row.name, row.num),
                   nodes::ClassImage);
}

void renameSelectedNode(QTreeWidget* tree, const BoardRow& row)
{
    if (tree && tree->currentItem())
        tree->currentItem()->setText(0, nodes::Text(row.name, row.num));
}

} // namespace

void LoadTree(QTreeWidget* tree, QComboBox* box, const QString& rootText)
{
    tree->clear();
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
    tree->topLevelItem(0)->setExpanded(true);
}

bool NewBoard(const QString& name, const CategoryViews& views)
{
    const QString n = ChkStr(name);
    const auto row = CategoryStore::addCategory(n);
    if (!row)
        return false;
    addNode(views.tree, *row);
    if (views.CbBoard)
        views.CbBoard->addItem(n);
    return true;
}

bool RenameBoard(const QString& oldName, const QString& newName, const CategoryViews& views)
{
    std::optional<BoardRow> row;
    {
        // Committed as the block ends; the tree and the box show the name once it is stored.
        DataAccess operation;
        row = CategoryStore::renameCategory(selectedId(views.tree, NodeKind::Board), ChkStr(oldName),
                                            ChkStr(newName));
    }
    if (!row)
        return false;
    renameSelectedNode(views.tree, *row);
    refillBoardBox(views.CbBoard);
    return true;
}

bool RemoveBoard(const QString& nodeText, const CategoryViews& views)
{
    std::optional<qint64> removed;
    {
        // Committed as the block ends; the tree and the box change once the removal is stored.
        DataAccess operation;
        removed = CategoryStore::removeCategory(selectedId(views.tree, NodeKind::Board),
                                                ChkStr(nodes::Name(nodeText)));
    }
    if (!removed)
        return false;
    refillBoardBox(views.CbBoard);
    removeSelectedNode(views.tree);
    return true;
}

bool NewClass(const QString& parentId, const QString& name, const CategoryViews& views)
{
    const auto row = CategoryStore::addSubCategory(parentId.toLongLong(), ChkStr(name));
    if (!row)
        return false;
    addNode(views.tree, *row);
    // The new sub-category is in sight at once.
    if (views.tree)
        if (QTreeWidgetItem* parent = nodes::Find(views.tree, nodes::BoardKey(row->type)))
            parent->setExpanded(true);
    refillClassBox(views);
    return true;
}

bool RenameClass(const QString& id, const QString& oldName, const QString& newName,
                 const CategoryViews& views)
{
    const auto row = CategoryStore::renameSubCategory(id, ChkStr(oldName), ChkStr(newName));
    if (!row)
        return false;
    renameSelectedNode(views.tree, *row);
    refillClassBox(views);
    return true;
}

bool RemoveClass(const QString& nodeText, const CategoryViews& views)
{
    const auto removal = CategoryStore::removeSubCategory(selectedId(views.tree, NodeKind::Class),
                                                          ChkStr(nodes::Name(nodeText)));
    if (!removal)
        return false;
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
    // Only a category's row may supply the ID: a sub-category elsewhere can carry the same name.
    const qint64 id = CategoryStore::categoryId(ChkStr(categoryName));
    box->clear();
    box->addItem(NoClassPlaceholder);
    if (id != 0) {
        for (const BoardRow& row : CategoryStore::childrenOf(id))
            box->addItem(row.name);
    }
    box->setCurrentIndex(0);
}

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
    return CategoryStore::categoryId(ChkStr(name));
}

qint64 GetClassID(const QString& name)
{
    return CategoryStore::anySubCategoryId(ChkStr(name));
}
