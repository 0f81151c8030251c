// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QToolBar>

class QAction;

// The main window's toolbar: it shows the window's commands, each with its picture drawn here, and
// groups them with separators after the article commands and after the options.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    // Shows the commands in their order; each action's object name is its key ("AddBoard", …).
    void showCommands(const QList<QAction*>& commands);
};
