// SPDX-License-Identifier: MIT
#include "app/mainwindow/ContextMenus.h"

#include "app/mainwindow/MainCommands.h"
#include "articles/ArticlePane.h"
#include "categories/CategoryPane.h"

#include <QAction>
#include <QMenu>

// Both menus belong to the window; the row menu is fixed here, while the node menu is rebuilt on
// every request from the selected node's kind.
ContextMenus::ContextMenus(MainCommands* commands, CategoryPane* categories, ArticlePane* articles,
                           QWidget* window)
    : QObject(window), commands_(commands), categories_(categories)
{
    setObjectName(QStringLiteral("ContextMenus"));
    nodeMenu_ = new QMenu(window);
    nodeMenu_->setObjectName(QStringLiteral("TV1Menu"));
    rowMenu_ = new QMenu(window);
    rowMenu_->setObjectName(QStringLiteral("Lv1Menu"));

    OpenCode = new QAction(QStringLiteral("打开文章(&O)"), this);
    OpenCode->setObjectName(QStringLiteral("OpenCode"));
    // Opening a row runs the same slot as a double-click on it.
    connect(OpenCode, &QAction::triggered, articles, &ArticlePane::Lv1_DblClick);
    rowMenu_->addAction(OpenCode);
    // The shared DelCode action, so its enabled state follows the main window's own command.
    rowMenu_->addAction(commands->action(QStringLiteral("DelCode")));

    connect(categories, &CategoryPane::nodeMenuRequested, this, &ContextMenus::showNodeMenu);
    connect(articles, &ArticlePane::rowMenuRequested, this, &ContextMenus::showRowMenu);
}

void ContextMenus::showNodeMenu(const QPoint& globalPos)
{
    // No menu when no node kind is known or the window has already destroyed the menu.
    const std::optional<NodeKind> kind = categories_->nodeKind();
    if (!kind || !nodeMenu_)
        return;
    QStringList keys;
    switch (*kind) {
    case NodeKind::Tavix:
        keys = {QStringLiteral("AddBoard")};
        break;
    case NodeKind::Board:
        keys = {QStringLiteral("AddClass"), QStringLiteral("EditBoard"), QStringLiteral("DelBoard")};
        break;
    case NodeKind::Class:
        keys = {QStringLiteral("EditClass"), QStringLiteral("DelClass")};
        break;
    }
    // Cleared first, so commands for a node of another kind do not linger from the last popup.
    nodeMenu_->clear();
    for (const QString& key : keys)
        nodeMenu_->addAction(commands_->action(key));
    // The separator and tail appear only once setNodeTail has given actions.
    if (!nodeTail_.isEmpty()) {
        nodeMenu_->addSeparator();
        nodeMenu_->addActions(nodeTail_);
    }
    nodeMenu_->popup(globalPos);
}

void ContextMenus::showRowMenu(const QPoint& globalPos)
{
    // The QPointer is null once the window has deleted the menu.
    if (rowMenu_)
        rowMenu_->popup(globalPos);
}
