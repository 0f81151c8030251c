// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainViews.h"

#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "categories/CategoryPane.h"

void LoadMainViews(const MainViews& views, const ViewLoadStep& run)
{
    FrmContent* form = views.articles.form();
    const bool treeLoaded = run(QStringLiteral("读取类别目录"), [&] {
        views.categories.loadTree(views.caption);
        form->refillSubCategories();
    });
    run(QStringLiteral("读取文章列表"), [&] { views.articles.listAll(); });
    // The list starts with every article: the root is the selected and listed node.
    if (treeLoaded)
        views.categories.selectRoot();
}
