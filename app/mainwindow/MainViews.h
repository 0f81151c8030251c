// SPDX-License-Identifier: MIT
// The views of the data file as the main window first shows them: the category tree with the
// editor's boxes, every article's first page, and the root selected.
#pragma once

#include <QString>
#include <functional>

class ArticlePane;
class CategoryPane;

// The panes the first views fill, and the window caption the tree's root shows.
struct MainViews
{
    CategoryPane& categories;
    ArticlePane& articles;
    QString caption;
};

// Runs one named step of the load and says whether it succeeded.
using ViewLoadStep = std::function<bool(const QString& what, const std::function<void()>& step)>;

// Loads the tree and the boxes, then the list of every article; selects and lists the root when
// the tree loaded. Start-up and a restore each run the steps their own way.
void LoadMainViews(const MainViews& views, const ViewLoadStep& run);
