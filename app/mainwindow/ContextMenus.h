// SPDX-License-Identifier: MIT
// The menus of a right-click on a tree node or on a list row, made of the main window's own
// commands. The pane selects the node or chooses the row first, so every command in the menu acts
// on what is highlighted and is enabled as its toolbar button is.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>

class ArticlePane;
class CategoryPane;
class MainCommands;
class QAction;
class QWidget;

class ContextMenus : public QObject
{
    Q_OBJECT
public:
    ContextMenus(MainCommands* commands, CategoryPane* categories, ArticlePane* articles, QWidget* window);

    // Opens the chosen row, as a double-click on it does.
    QAction* OpenCode = nullptr; // "打开文章(&O)"

    // The node's menu: add category on the root; add sub-category, edit and delete category on a
    // category; edit and delete sub-category on a sub-category.
    void showNodeMenu(const QPoint& globalPos);
    // The row's menu: open and delete.
    void showRowMenu(const QPoint& globalPos);

    // Commands every node's menu ends with, after a separator (import and export).
    void setNodeTail(const QList<QAction*>& actions) { nodeTail_ = actions; }

    QMenu* nodeMenu() const { return nodeMenu_; }
    QMenu* rowMenu() const { return rowMenu_; }

private:
    MainCommands* commands_;
    CategoryPane* categories_;
    QList<QAction*> nodeTail_;
    QPointer<QMenu> nodeMenu_; // TV1Menu
    QPointer<QMenu> rowMenu_;  // Lv1Menu
};
