// SPDX-License-Identifier: MIT
// The main window's menu bar: "其他(&E)" with the view commands and the database sub-menu, and
// "帮助(&H)". It also keeps the window free of traps: a right-click offers the popup menu of the tray
// icon rather than hiding the toolbar, and an empty store points to its first step.
#pragma once

#include <QObject>

#include <functional>

class ArticlePane;
class CaptureCommands;
class CategoryPane;
class HelpCommands;
class MainCommands;
class MainToolbar;
class QMainWindow;
class ViewCommands;

class MainMenus : public QObject
{
    Q_OBJECT
public:
    // What the menus are made of and act on.
    struct Parts
    {
        MainCommands* commands;
        MainToolbar* toolbar;
        CaptureCommands* capture;
        CategoryPane* categories;
        ArticlePane* articles;
        std::function<bool()> treeShown;
    };
    MainMenus(QMainWindow* window, const Parts& parts);

    // What the empty list says while no category exists.
    static QString FirstStepHint();

    ViewCommands* view = nullptr;
    HelpCommands* help = nullptr;
};
