// SPDX-License-Identifier: MIT
// The places of a search's keyword in the shown article's text: every one marked, the cursor on
// the first, and F3 / Shift+F3 to go to the next or the previous one (round at either end).
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QPlainTextEdit;

class HitHighlight : public QObject
{
    Q_OBJECT
public:
    // The actions are added to `host` (the article panel): the keys work while it shows.
    HitHighlight(QPlainTextEdit* box, QWidget* host);

    // Marks every place of `keyword` (letter case ignored) and goes to the first; an empty
    // keyword takes the marks away. Returns the places found.
    int show(const QString& keyword);
    int count() const { return count_; }
    // The 0-based place the cursor is on, -1 when none.
    int current() const { return current_; }
    void next();
    void previous();

private:
    void go(int index);

    QPlainTextEdit* box_;
    QString keyword_;
    int count_ = 0;
    int current_ = -1;
    QAction* next_ = nullptr;
    QAction* previous_ = nullptr;
};
