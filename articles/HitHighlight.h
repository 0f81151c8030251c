// SPDX-License-Identifier: MIT
// The places of a search's keyword in the shown article's text: every one marked, the cursor on
// the first, and F3 / Shift+F3 to go to the next or the previous one (round at either end). The
// edit box and, when there is one, the reading view over it are both marked; the keys go through
// the one that shows.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QPlainTextEdit;
class QTextEdit;

class HitHighlight : public QObject
{
    Q_OBJECT
public:
    // The actions are added to `host` (the article panel): the keys work while it shows.
    HitHighlight(QPlainTextEdit* box, QWidget* host);

    // A view that shows the same article in another form; it is marked too (viewChanged() after
    // it is given a new document).
    void setView(QTextEdit* view);
    void viewChanged();

    // Marks every place of `keyword` (letter case ignored) and goes to the first; an empty
    // keyword takes the marks away. Returns the places found in the edit box.
    int show(const QString& keyword);
    int count() const { return box_.count; }
    // The 0-based place the cursor is on in the edit box, -1 when none.
    int current() const { return box_.current; }
    // The same in the view.
    int viewCount() const { return view_.count; }
    int viewCurrent() const { return view_.current; }
    // In the view while it shows, else in the edit box.
    void next();
    void previous();

private:
    // One text widget: exactly one of the two is set.
    struct Target
    {
        QPlainTextEdit* plain = nullptr;
        QTextEdit* rich = nullptr;
        int count = 0;
        int current = -1;
    };
    void mark(Target& t);
    void go(Target& t, int index);
    Target& shown();
    void updateKeys();

    Target box_;
    Target view_;
    QString keyword_;
    QAction* next_ = nullptr;
    QAction* previous_ = nullptr;
};
