// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainViews.h"

#include "app/mainwindow/FrmMain.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "categories/CategoryPane.h"

void LoadMainViews(FrmMain* main, const ViewLoadStep& run)
{
    FrmContent* form = main->articles->form();
    const bool treeLoaded = run(QStringLiteral("读取类别目录"), [&] {
        main->categories->loadTree(main->windowTitle());
        form->refillSubCategories();
    });
    run(QStringLiteral("读取文章列表"), [&] { main->articles->listAll(); });
    // The list starts with every article: the root is the selected and listed node.
    if (treeLoaded)
        main->categories->selectRoot();
}
