// SPDX-License-Identifier: MIT
// The view commands of the menu "其他": background picture and colour of the article list, its grid
// lines and the category pane. Each records its setting in Config.ini the moment it changes; the
// check marks follow the state the window is in.
#pragma once

#include <QObject>

#include <functional>

class ArticlePane;
class QAction;
class QWidget;

class ViewCommands : public QObject
{
    Q_OBJECT
public:
    // The list's look is set on `articles`; `window` owns the dialogs; `treeShown` says whether the
    // category pane shows. The window connects ShowHideTree to its own toggle.
    ViewCommands(QWidget* window, ArticlePane* articles, std::function<bool()> treeShown);

    QAction* LvPic = nullptr;        // "设置列表背景图"
    QAction* LvBgColor = nullptr;    // "设置列表背景色"
    QAction* ShowHideGd = nullptr;   // "显示/隐藏网格线", checked while grid lines show
    QAction* ShowHideTree = nullptr; // "显示/隐藏类别目录", checked while the category pane shows

    void LvPic_Click();
    void LvBgColor_Click();
    void ShowHideGd_Click();
    // Sets the check marks from what the window shows.
    void syncChecks();

private:
    QWidget* window_;
    ArticlePane* articles_;
    std::function<bool()> treeShown_;
};
