// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainMenus.h"

#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/HelpCommands.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/ViewCommands.h"
#include "articles/ArticlePane.h"
#include "categories/CategoryPane.h"
#include "categories/MainToolbar.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

MainMenus::MainMenus(QMainWindow* window, const Parts& parts) : QObject(window)
{
    view = new ViewCommands(window, parts.articles, parts.treeShown);
    help = new HelpCommands(window);

    QMenuBar* bar = window->menuBar();
    // The database commands made this menu with their sub-menu; the view commands go above it.
    auto* other = bar->findChild<QMenu*>(QStringLiteral("MenuElse"));
    if (!other) {
        other = bar->addMenu(QStringLiteral("其他(&E)"));
        other->setObjectName(QStringLiteral("MenuElse"));
    }
    const auto* db = other->findChild<QMenu*>(QStringLiteral("DB"));
    other->insertActions(db ? db->menuAction() : nullptr,
                         {view->LvPic, view->LvBgColor, view->ShowHideGd, view->ShowHideTree});

    QMenu* helpMenu = bar->addMenu(QStringLiteral("帮助(&H)"));
    helpMenu->setObjectName(QStringLiteral("Help"));
    helpMenu->addActions({help->MenHelp, help->HomePage, help->Bbs, help->Idea, help->OnlineUpdate});
    helpMenu->addSeparator();
    helpMenu->addAction(help->About);

    // The toolbar's about command shows the same box.
    connect(parts.commands->action(QStringLiteral("TbAbout")), &QAction::triggered, help->About,
            &QAction::trigger);

    // A right-click on the toolbar or the menu bar would offer to hide the toolbar, and nothing
    // would bring it back. It offers the popup menu of the tray icon instead, so that the floating
    // window and the clipboard watch can be reached on a desktop without a notification area.
    parts.toolbar->toggleViewAction()->setVisible(false);
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(window, &QWidget::customContextMenuRequested, this,
            [window, capture = parts.capture](const QPoint& at) {
                capture->showPopFile(window->mapToGlobal(at));
            });

    // A store without categories shows the new user where to begin.
    connect(parts.categories, &CategoryPane::treeChanged, this,
            [categories = parts.categories, articles = parts.articles] {
                articles->setEmptyHint(categories->loadedWithoutCategories() ? FirstStepHint() : QString());
            });
}

QString MainMenus::FirstStepHint()
{
    return QStringLiteral(
        "还没有任何类别。\n请先点击工具栏上的“添加类别”建立一个类别，然后就可以在类别中添加文章了。");
}
