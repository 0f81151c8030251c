// SPDX-License-Identifier: MIT
#include "platform/report/ViewerTools.h"

#include <QAction>
#include <QKeySequence>
#include <QToolBar>
#include <QWidgetAction>

namespace report {

// The tool wraps an action that it does not create. The actions made in this file have the toolbar
// as their parent, while the tool itself is a child of ViewerTools.
Tool::Tool(QAction* action, int id, QObject* parent) : QObject(parent), action_(action), id_(id) {}

QString Tool::Caption() const
{
    return action_->text();
}

void Tool::setCaption(const QString& caption)
{
    // The tooltip is read from its stored property before the text changes and set again
    // afterwards, so renaming a tool keeps its tip.
    const QString tip = ToolTip();
    action_->setText(caption);
    // The toolbar label drops the '&' marker, so "&Print" shows as "Print".
    action_->setIconText(QString(caption).remove(QLatin1Char('&')));
    action_->setToolTip(tip);
    // A caption's access key works as Alt+key, as on a captioned toolbar button.
    action_->setShortcut(QKeySequence::mnemonic(caption));
}

QString Tool::ToolTip() const
{
    // The tip lives in a dynamic property, so a tool whose tip was never set returns an empty
    // string here.
    return action_->property("toolTipText").toString();
}

void Tool::setToolTip(const QString& tip)
{
    action_->setProperty("toolTipText", tip);
    action_->setToolTip(tip);
}

bool Tool::Enabled() const
{
    return action_->isEnabled();
}

void Tool::setEnabled(bool enabled)
{
    action_->setEnabled(enabled);
}

bool Tool::Visible() const
{
    return action_->isVisible();
}

void Tool::setVisible(bool visible)
{
    action_->setVisible(visible);
}

QIcon Tool::Picture() const
{
    return action_->icon();
}

void Tool::setPicture(const QIcon& picture)
{
    action_->setIcon(picture);
}

bool Tool::isSeparator() const
{
    return action_->isSeparator();
}

ViewerTools::ViewerTools(QToolBar* bar, QObject* parent) : QObject(parent), bar_(bar) {}

Tool* ViewerTools::Item(int position) const
{
    // A position outside the range returns null instead of indexing past the vector.
    return position >= 0 && position < Count() ? tools_[size_t(position)] : nullptr;
}

Tool* ViewerTools::ByID(int id) const
{
    // Separators are never returned, even when their id matches.
    for (Tool* tool : tools_)
        if (tool->ID() == id && !tool->isSeparator())
            return tool;
    return nullptr;
}

Tool* ViewerTools::add(QAction* action, int id, int position)
{
    // The position is clamped: a negative value inserts at the front, and anything past the end
    // appends. With 5 tools, position 9 becomes 5, so before is null and insertAction appends.
    position = qBound(0, position, Count());
    // The neighbour is looked up before the vector insert, so it is the tool that currently holds
    // this position.
    QAction* before = position < Count() ? tools_[size_t(position)]->action() : nullptr;
    bar_->insertAction(before, action);
    auto* tool = new Tool(action, id, this);
    tools_.insert(tools_.begin() + position, tool);
    // Separators get no connection and so never emit clicked.
    if (!action->isSeparator())
        connect(action, &QAction::triggered, this, [this, tool] { Q_EMIT clicked(tool); });
    return tool;
}

Tool* ViewerTools::Insert(int position, const QString& caption, int id)
{
    // The action is parented to the toolbar, so the toolbar deletes it.
    auto* action = new QAction(bar_);
    Tool* tool = add(action, id, position);
    tool->setCaption(caption);
    return tool;
}

Tool* ViewerTools::addButton(const QString& caption, const QString& tip, const QIcon& picture, int id)
{
    auto* action = new QAction(picture, QString(), bar_);
    Tool* tool = add(action, id, Count());
    tool->setCaption(caption);
    tool->setToolTip(tip);
    return tool;
}

Tool* ViewerTools::addSeparator()
{
    auto* action = new QAction(bar_);
    action->setSeparator(true);
    // Every separator gets the id -1.
    return add(action, -1, Count());
}

Tool* ViewerTools::addWidget(QWidget* widget, int id)
{
    auto* action = new QWidgetAction(bar_);
    action->setDefaultWidget(widget);
    return add(action, id, Count());
}

} // namespace report
