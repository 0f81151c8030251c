// SPDX-License-Identifier: MIT
#include "articles/HitHighlight.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Black text on a light yellow background, whatever colours the widget itself uses.
QTextEdit::ExtraSelection markAt(const QTextCursor& place)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = place;
    selection.format.setBackground(QColor(0xff, 0xe0, 0x66));
    selection.format.setForeground(Qt::black);
    return selection;
}

// Both kinds of text widget offer the same calls under the same names, without a common base.
template <typename F> auto onWidget(QPlainTextEdit* plain, QTextEdit* rich, F&& f)
{
    // The plain box wins when both pointers are set. The lambda is compiled for both widget types,
    // so every call in it must exist on each.
    return plain ? f(plain) : f(rich);
}

} // namespace

// The box owns the highlighter, and the highlighter owns both actions. Adding the actions to host
// is what makes their window shortcuts work.
HitHighlight::HitHighlight(QPlainTextEdit* box, QWidget* host) : QObject(box)
{
    box_.plain = box;
    next_ = new QAction(this);
    next_->setObjectName(QStringLiteral("NextHit"));
    next_->setShortcut(QKeySequence(Qt::Key_F3));
    // Wherever the focus is in the window while the article shows (it stays on the list after a
    // double-click); the keys work only while there are places to go to.
    next_->setShortcutContext(Qt::WindowShortcut);
    next_->setEnabled(false);
    connect(next_, &QAction::triggered, this, &HitHighlight::next);
    previous_ = new QAction(this);
    previous_->setObjectName(QStringLiteral("PreviousHit"));
    previous_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    previous_->setShortcutContext(Qt::WindowShortcut);
    previous_->setEnabled(false);
    connect(previous_, &QAction::triggered, this, &HitHighlight::previous);
    host->addAction(next_);
    host->addAction(previous_);
}

// The view is marked at once with the current keyword, so a view set after show() gets the same
// marks.
void HitHighlight::setView(QTextEdit* view)
{
    view_.rich = view;
    viewChanged();
}

void HitHighlight::viewChanged()
{
    if (view_.rich)
        mark(view_);
    updateKeys();
}

// The count returned is the plain box's, not the reading view's.
int HitHighlight::show(const QString& keyword)
{
    keyword_ = keyword;
    mark(box_);
    if (view_.rich)
        mark(view_);
    updateKeys();
    return box_.count;
}

// Each search starts where the last match ended, with the default flags (case-insensitive), so
// overlapping places are not marked: "aa" in "aaa" is marked once. current stays -1 when nothing
// matches.
void HitHighlight::mark(Target& t)
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument* document = onWidget(t.plain, t.rich, [](auto* w) { return w->document(); });
    if (!keyword_.isEmpty())
        for (QTextCursor at = document->find(keyword_); !at.isNull(); at = document->find(keyword_, at))
            marks.append(markAt(at));
    onWidget(t.plain, t.rich, [&](auto* w) { w->setExtraSelections(marks); });
    t.count = int(marks.size());
    t.current = -1;
    if (t.count > 0)
        go(t, 0);
}

// The marks are read back from the widget. The double modulo wraps in both directions: with 4
// marks, index 4 goes to 0 and -1 goes to 3.
void HitHighlight::go(Target& t, int index)
{
    const QList<QTextEdit::ExtraSelection> marks =
        onWidget(t.plain, t.rich, [](auto* w) { return w->extraSelections(); });
    if (marks.isEmpty())
        return;
    t.current = (index % int(marks.size()) + int(marks.size())) % int(marks.size());
    onWidget(t.plain, t.rich, [&](auto* w) {
        w->setTextCursor(marks.at(t.current).cursor);
        w->ensureCursorVisible();
    });
}

HitHighlight::Target& HitHighlight::shown()
{
    // The view counts only while it is not hidden, so F3 steps through whichever text the user
    // sees.
    return view_.rich && !view_.rich->isHidden() ? view_ : box_;
}

void HitHighlight::updateKeys()
{
    // The keys are enabled when either target has marks, so they can fire on a shown target that
    // has none; go then returns early.
    const bool any = box_.count > 0 || view_.count > 0;
    next_->setEnabled(any);
    previous_->setEnabled(any);
}

void HitHighlight::next()
{
    Target& t = shown();
    go(t, t.current + 1);
}

void HitHighlight::previous()
{
    Target& t = shown();
    go(t, t.current - 1);
}
