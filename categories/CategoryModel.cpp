// SPDX-License-Identifier: MIT
#include "categories/CategoryModel.h"

#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "store/DataAccess.h"
#include "store/Global.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

QString ChkStr(const QString& text)
{
    return Global::Lib().ChkStr(text);
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString num(qint64 value)
{
    return QString::number(value);
}

// The ID held in the selected node's key when the node is of the given kind, else empty. Renames
// and removals use it so that they touch only the selected row, even when another row has the
// same name.
QString selectedId(QTreeWidget* tree, const char* kind)
{
    const QString key = nodes::Key(tree ? tree->currentItem() : nullptr);
    return nodes::Kind(key) == QLatin1String(kind) ? nodes::Number(key) : QString();
}

// The condition that finds the selected row: its ID alone when the node carries one (a name may
// itself hold "[" and so not survive the trip through the node text), else the name.
QString rowCondition(const QString& id, const QString& name)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? QStringLiteral("ID=") + num(value) : QStringLiteral("Class=") + quoted(ChkStr(name));
}

void refillBoardBox(DataAccess& access, QComboBox* box)
{
    if (!box)
        return;
    auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type=0"));
    box->clear();
    for (; !rs->Eof(); rs->MoveNext())
        box->addItem(FieldText(*rs, "Class"));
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

// Tree nodes for the current row of a Board recordset.
void addBoardNode(QTreeWidget* tree, const jet::Recordset& rs)
{
    if (tree)
        nodes::Add(tree, nodes::RootKey, nodes::BoardKey(FieldInt(rs, "ID")),
                   nodes::Text(FieldText(rs, "Class"), FieldInt(rs, "Num")), nodes::BoardImage);
}

void addClassNode(QTreeWidget* tree, const jet::Recordset& rs)
{
    if (tree)
        nodes::Add(tree, nodes::BoardKey(FieldInt(rs, "Type")), nodes::ClassKey(FieldInt(rs, "ID")),
                   nodes::Text(FieldText(rs, "Class"), FieldInt(rs, "Num")), nodes::ClassImage);
}

// Adds a Board row unless the statement already finds one (the name is taken); true when added.
// A category is written with its name only, so Type and Num keep their defaults.
bool addUnlessFound(DataAccess& access, const QString& statement, qint64 parent, const QString& name)
{
    auto rs = access.Write(statement);
    if (!rs->Eof())
        return false;
    rs->AddNew();
    if (parent != 0)
        SetFieldInt(*rs, "Type", parent);
    SetFieldText(*rs, "Class", name);
    rs->UpdateBatch();
    return true;
}

qint64 firstId(const QString& statement)
{
    DataAccess access;
    auto rs = access.Read(statement);
    return rs->Eof() ? 0 : FieldInt(*rs, "ID");
}

} // namespace

void LoadTree(QTreeWidget* tree, QComboBox* box, const QString& rootText)
{
    tree->clear();
    nodes::Add(tree, QString(), nodes::RootKey, rootText, nodes::RootImage);

    DataAccess access;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type = 0"));
        if (box)
            box->clear();
        for (; !rs->Eof(); rs->MoveNext()) {
            addBoardNode(tree, *rs);
            if (box)
                box->addItem(FieldText(*rs, "Class"));
        }
    }
    {
        // Categories first, so every parent exists when its children arrive.
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type > 0"));
        for (; !rs->Eof(); rs->MoveNext())
            addClassNode(tree, *rs);
    }
    tree->topLevelItem(0)->setExpanded(true);
}

bool NewBoard(const QString& name, const CategoryViews& views)
{
    const QString n = ChkStr(name);
    const QString s =
        QStringLiteral("Select * FROM [Board] WHERE Class=") + quoted(n) + QStringLiteral(" AND Type=0");
    DataAccess access;
    if (!addUnlessFound(access, s, 0, n))
        return false;
    {
        auto rs = access.Read(s);
        if (!rs->Eof())
            addBoardNode(views.tree, *rs);
    }
    if (views.CbBoard)
        views.CbBoard->addItem(n);
    return true;
}

bool RenameBoard(const QString& oldName, const QString& newName, const CategoryViews& views)
{
    const QString n = ChkStr(newName);
    DataAccess access;
    {
        auto rs = access.Write(QStringLiteral("Select * FROM [Board] WHERE ") +
                               rowCondition(selectedId(views.tree, "Board"), oldName) +
                               QStringLiteral(" AND Type=0"));
        if (rs->Eof())
            return false;
        SetFieldText(*rs, "Class", n);
        rs->UpdateBatch();
        if (views.tree && views.tree->currentItem())
            views.tree->currentItem()->setText(0, nodes::Text(n, FieldInt(*rs, "Num")));
    }
    refillBoardBox(access, views.CbBoard);
    return true;
}

bool RemoveBoard(const QString& nodeText, const CategoryViews& views)
{
    DataAccess access;
    qint64 id = 0;
    {
        auto rs = access.Write(QStringLiteral("Select * FROM [Board] WHERE ") +
                               rowCondition(selectedId(views.tree, "Board"), nodes::Name(nodeText)) +
                               QStringLiteral(" AND Type=0"));
        if (rs->Eof())
            return false;
        id = FieldInt(*rs, "ID");
        rs->Delete();
        rs->UpdateBatch();
    }
    access.Execute(QStringLiteral("Delete * FROM [Board] WHERE Type=") + num(id));
    access.Execute(QStringLiteral("Delete * FROM [Article] WHERE BoardID=") + num(id));
    access.Execute(QStringLiteral("Delete * FROM [Adjunct] WHERE BoardID=") + num(id));
    refillBoardBox(access, views.CbBoard);
    removeSelectedNode(views.tree);
    return true;
}

bool NewClass(const QString& parentId, const QString& name, const CategoryViews& views)
{
    const QString n = ChkStr(name);
    const qint64 parent = parentId.toLongLong();
    const QString s = QStringLiteral("Select * FROM [Board] WHERE Class=") + quoted(n) +
                      QStringLiteral(" AND Type=") + num(parent);
    {
        DataAccess access;
        if (!addUnlessFound(access, s, parent, n))
            return false;
        auto rs = access.Read(s);
        if (!rs->Eof() && views.tree)
            nodes::Add(views.tree, nodes::BoardKey(FieldInt(*rs, "Type")),
                       nodes::ClassKey(FieldInt(*rs, "ID")),
                       nodes::Text(FieldText(*rs, "Class"), FieldInt(*rs, "Num")), nodes::ClassImage);
    }
    refillClassBox(views);
    return true;
}

bool RenameClass(const QString& id, const QString& oldName, const QString& newName,
                 const CategoryViews& views)
{
    const QString n = ChkStr(newName);
    {
        DataAccess access;
        auto rs = access.Write(QStringLiteral("Select * FROM [Board] WHERE ") + rowCondition(id, oldName) +
                               QStringLiteral(" AND Type<>0"));
        if (rs->Eof())
            return false;
        SetFieldText(*rs, "Class", n);
        rs->UpdateBatch();
        if (views.tree && views.tree->currentItem())
            views.tree->currentItem()->setText(0, nodes::Text(n, FieldInt(*rs, "Num")));
    }
    refillClassBox(views);
    return true;
}

bool RemoveClass(const QString& nodeText, const CategoryViews& views)
{
    {
        DataAccess access;
        qint64 parent = 0, sub = 0, count = 0;
        {
            auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE ") +
                                  rowCondition(selectedId(views.tree, "Class"), nodes::Name(nodeText)) +
                                  QStringLiteral(" AND Type<>0"));
            if (rs->Eof())
                return false;
            parent = FieldInt(*rs, "Type");
            sub = FieldInt(*rs, "ID");
            count = FieldInt(*rs, "Num");
        }
        access.Execute(QStringLiteral("Update [Board] Set Num=Num-") + num(count) +
                       QStringLiteral(" WHERE ID=") + num(parent));
        access.Execute(QStringLiteral("Delete * FROM [Board] WHERE ID=") + num(sub));
        access.Execute(QStringLiteral("Delete * FROM [Article] WHERE (BoardID=") + num(parent) +
                       QStringLiteral(") AND (ClassID=") + num(sub) + QLatin1Char(')'));
        access.Execute(QStringLiteral("Delete * FROM [Adjunct] WHERE (BoardID=") + num(parent) +
                       QStringLiteral(") AND (ClassID=") + num(sub) + QLatin1Char(')'));

        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE ID=") + num(parent));
        if (!rs->Eof() && views.tree) {
            if (QTreeWidgetItem* node = nodes::Find(views.tree, nodes::BoardKey(parent)))
                node->setText(0, nodes::Text(FieldText(*rs, "Class"), FieldInt(*rs, "Num")));
        }
    }
    refillClassBox(views);
    removeSelectedNode(views.tree);
    return true;
}

void FillClassList(const QString& categoryName, QComboBox* box)
{
    // Only a category's row may supply the ID: a sub-category elsewhere can carry the same name.
    const qint64 id = firstId(QStringLiteral("Select * FROM [Board] WHERE Class=") +
                              quoted(ChkStr(categoryName)) + QStringLiteral(" AND Type=0"));
    box->clear();
    box->addItem(NoClassPlaceholder);
    if (id != 0) {
        DataAccess access;
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type=") + num(id));
        for (; !rs->Eof(); rs->MoveNext())
            box->addItem(FieldText(*rs, "Class"));
    }
    box->setCurrentIndex(0);
}

void BuildNameLists(QString& boardList, QString& classList, QComboBox* box)
{
    DataAccess access;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type=0"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString name = FieldText(*rs, "Class");
            boardList += name + QLatin1Char('[') + num(FieldInt(*rs, "ID")) + QStringLiteral("]*");
            if (box)
                box->addItem(name);
        }
    }
    auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type<>0"));
    for (; !rs->Eof(); rs->MoveNext())
        classList +=
            FieldText(*rs, "Class") + QLatin1Char('[') + num(FieldInt(*rs, "ID")) + QStringLiteral("]*");
}

qint64 GetBoardID(const QString& name)
{
    return firstId(QStringLiteral("Select * FROM [Board] WHERE Class=") + quoted(ChkStr(name)) +
                   QStringLiteral(" AND Type=0"));
}

qint64 GetClassID(const QString& name)
{
    return firstId(QStringLiteral("Select * FROM [Board] WHERE Class=") + quoted(ChkStr(name)) +
                   QStringLiteral(" AND Type<>0"));
}
