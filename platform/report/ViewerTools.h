// SPDX-License-Identifier: MIT
// The preview window's toolbar as a collection of tools addressed by position, so that a
// program can switch tools off, rename them and insert tools of its own.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QToolBar;
class QWidget;

namespace report {

class Tool : public QObject
{
    Q_OBJECT
public:
    Tool(QAction* action, int id, QObject* parent = nullptr);

    int ID() const { return id_; }
    void setID(int id) { id_ = id; }
    QString Caption() const;
    void setCaption(const QString& caption);
    QString ToolTip() const;
    void setToolTip(const QString& tip);
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool Visible() const;
    void setVisible(bool visible);
    QIcon Picture() const;
    void setPicture(const QIcon& picture);
    bool isSeparator() const;

    QAction* action() const { return action_; }

private:
    QAction* action_;
    int id_;
};

class ViewerTools : public QObject
{
    Q_OBJECT
public:
    explicit ViewerTools(QToolBar* bar, QObject* parent = nullptr);

    int Count() const { return int(tools_.size()); }
    // The tool at a position; null outside 0..Count()-1.
    Tool* Item(int position) const;
    // The first tool with this identifier, or null.
    Tool* ByID(int id) const;
    // Inserts a button tool before `position` (at the end when position >= Count()).
    Tool* Insert(int position, const QString& caption, int id);

    // Used by the window that builds its built-in tools.
    Tool* addButton(const QString& caption, const QString& tip, const QIcon& picture, int id);
    Tool* addSeparator();
    Tool* addWidget(QWidget* widget, int id);

Q_SIGNALS:
    void clicked(report::Tool* tool);

private:
    Tool* add(QAction* action, int id, int position);

    QToolBar* bar_;
    std::vector<Tool*> tools_;
};

} // namespace report
