// SPDX-License-Identifier: MIT
#pragma once

#include "categories/CategoryModel.h"
#include "categories/FrmBoard.h"
#include "categories/TreeNodes.h"
#include "store/CategoryStore.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The left pane of the main window: the header bar "类别目录" and the category tree, with the
// six category commands.
class CategoryPane : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryPane(QWidget* parent = nullptr);
    ~CategoryPane() override;

    // The height of the header bar, in pixels.
    int headerHeight() const;

    // The editor's category and sub-category boxes, kept current by category changes.
    void setEditorBoxes(QComboBox* CbBoard, QComboBox* CbClass);
    // The tree and the editor's boxes, for the routines that fill them.
    CategoryViews views() const;

    // Kind of the selected node, as last shown.
    std::optional<NodeKind> nodeKind() const { return m_nodeKind; }
    QTreeWidgetItem* currentNode() const;
    // Reads the tree from the data file, filling the editor's category box too.
    void loadTree(const QString& caption);
    // Shows each row's name and count in the caption of its node; rows without a node are
    // passed over. The pane runs it on StoreEvents::categoryRowsChanged, so its captions follow
    // each stored change and never one that was not stored.
    void showRows(const QList<BoardRow>& rows);
    // Selects the root as the listed node and shows its commands; false when the tree is empty.
    bool selectRoot();
    // True once the tree is loaded and its root holds no category.
    bool loadedWithoutCategories() const;

    void ShowCommand();
    void TV1_Click();
    // Asked before a command takes the list away from the article shown over it; false keeps the
    // article, and the node listed before stays selected.
    void setLeaveCheck(std::function<bool()> check) { leaveCheck_ = std::move(check); }
    // A right-click on a node selects it as a left click does, then asks for its menu.
    void TV1_ContextMenu(const QPoint& at);
    // The list no longer shows the listed node's articles (it shows search hits): the next click
    // on any node, that one included, lists it again.
    void forgetListedNode() { m_lastNodeIndex.clear(); }

    // The category commands.
    void AddBoard();
    void EditBoard();
    void DelBoard();
    void AddClass();
    void EditClass();
    void DelClass();

Q_SIGNALS:
    // The selected node's kind, whenever the commands must follow it.
    void nodeKindShown(NodeKind kind);
    // A node other than the listed one was selected: list its articles from page 1.
    void listRequested();
    // The menu of the selected node, at a point on the screen.
    void nodeMenuRequested(const QPoint& globalPos);
    // A category or sub-category was removed.
    void categoryRemoved();
    // A category or sub-category was renamed (and the change stored).
    void categoryRenamed();
    // The close picture of the header bar was clicked.
    void closeRequested();
    // Nodes were added to or removed from the tree, or it was read again.
    void treeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmBoard* makeDialog(const QString& caption, FrmBoard::NameKind kind, FrmBoard::DialogMode mode,
                         const QString& okCaption);
    void editName(FrmBoard* dialog);
    void removeSelected(bool category);
    QString selectedNumber() const;

    QLabel* m_picTree = nullptr;      // PicTree
    QLabel* m_imgCloseTree = nullptr; // ImgCloseTree
    QTreeWidget* m_tv1 = nullptr;     // TV1
    std::optional<NodeKind> m_nodeKind;
    // The node whose articles the list shows; a click on it again does not reload the list.
    QString m_lastNodeIndex; // LastNodeIndex
    QComboBox* CbBoard_ = nullptr;
    QComboBox* CbClass_ = nullptr;
    std::function<bool()> leaveCheck_;
};
