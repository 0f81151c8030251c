// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QToolBar>

class QAction;

// The main window's toolbar: twelve buttons, each known by its key. Which category and article
// buttons are enabled follows the kind of the selected tree node.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    // "AddBoard", "EditBoard", "DelBoard", "AddClass", "EditClass", "DelClass", "AddCode", "DelCode",
    // "Search", "Option", "TbAbout", "TbQuit".
    static const QStringList& Keys();

    QAction* button(const QString& key) const { return buttons_.value(key); }

    // Enables the buttons for a node kind ("Tavix", "Board", "Class"); any other kind changes nothing.
    void ShowCommand(const QString& nodeKind);

Q_SIGNALS:
    void ButtonClick(const QString& key);

private:
    QHash<QString, QAction*> buttons_;
};
