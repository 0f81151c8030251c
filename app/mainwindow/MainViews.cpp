// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainViews.h"

#include "app/mainwindow/FrmMain.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"

#include <QTreeWidget>

void LoadMainViews(FrmMain* main, const ViewLoadStep& run)
{
    FrmContent* form = main->articles->form();
    const bool treeLoaded = run(QStringLiteral("读取类别目录"), [&] {
        LoadTree(main->TV1, form->categoryBox(), main->windowTitle());
        form->refillSubCategories();
    });
    run(QStringLiteral("读取文章列表"), [&] { main->articles->listAll(); });
    // The list starts with every article: the root is the selected and listed node.
    if (treeLoaded && main->TV1->topLevelItemCount() > 0) {
        main->TV1->setCurrentItem(main->TV1->topLevelItem(0));
        main->categories->LastNodeIndex = nodes::Key(main->TV1->currentItem());
        main->categories->ShowCommand();
    }
}
