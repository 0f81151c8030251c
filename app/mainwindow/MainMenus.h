// SPDX-License-Identifier: MIT
// The main window's menu bar: "其他(&E)" with the view commands and the database sub-menu, and
// "帮助(&H)". It also keeps the window free of traps: a right-click offers the popup menu of the tray
// icon rather than hiding the toolbar, and an empty store points to its first step.
#pragma once

#include <QObject>

class FrmMain;
class HelpCommands;
class ViewCommands;

class MainMenus : public QObject
{
    Q_OBJECT
public:
    explicit MainMenus(FrmMain* main);

    // What the empty list says while no category exists.
    static QString FirstStepHint();

    ViewCommands* view = nullptr;
    HelpCommands* help = nullptr;
};
