// SPDX-License-Identifier: MIT
// A short text shown in the middle of a list while the list is empty, such as the pointer to the
// first step for a new user. An empty text shows nothing.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>

class EmptyListHint : public QObject
{
    Q_OBJECT
public:
    explicit EmptyListHint(QTreeWidget* list);

    void setText(const QString& text);
    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void place();

    // The window takes its parts apart in its own order; whatever is gone is left alone. The
    // viewport is kept apart from the list: its events still arrive while the list is being taken
    // apart, when the list can no longer be asked for anything.
    QPointer<QTreeWidget> list_;
    QPointer<QWidget> viewport_;
    QPointer<QLabel> label_;
};
