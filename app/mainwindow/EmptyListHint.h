// SPDX-License-Identifier: MIT
// A short hint in the empty article list while no category exists yet, pointing the new user to
// the toolbar's "添加类别". It goes away by itself once a category is there.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>

class EmptyListHint : public QObject
{
    Q_OBJECT
public:
    // `TV1` is the category tree (its one top node holds the categories), `Lv1` the article list.
    EmptyListHint(QTreeWidget* TV1, QTreeWidget* Lv1);

    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void place();

    // The window takes its parts apart in its own order; whatever is gone is left alone.
    QPointer<QTreeWidget> TV1_;
    QPointer<QTreeWidget> Lv1_;
    QPointer<QLabel> label_;
};
