// SPDX-License-Identifier: MIT
// The main window's commands: one QAction for each of the twelve toolbar commands, known by its
// key. Each action reaches its pane directly; which category and article commands are enabled
// follows the kind of the selected tree node.
#pragma once

#include "categories/TreeNodes.h"

#include <QList>
#include <QObject>

class ArticlePane;
class CategoryPane;
class QAction;

class MainCommands : public QObject
{
    Q_OBJECT
public:
    explicit MainCommands(QObject* parent = nullptr);

    // "AddBoard", "EditBoard", "DelBoard", "AddClass", "EditClass", "DelClass", "AddCode", "DelCode",
    // "Search", "Option", "TbAbout", "TbQuit": the toolbar's order and the actions' object names.
    static const QStringList& Keys();

    QAction* action(const QString& key) const;
    const QList<QAction*>& actions() const { return m_actions; }

    // The six category commands run on the tree pane, which tells the kind of each node it shows.
    void connectCategories(CategoryPane* categories);
    // The article commands run on the article pane, which tells when a row can be deleted.
    void connectArticles(ArticlePane* articles);

    // Enables the category and article commands for a node kind.
    void ShowCommand(NodeKind kind);

private:
    QList<QAction*> m_actions;
};
