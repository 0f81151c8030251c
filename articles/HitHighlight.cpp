// SPDX-License-Identifier: MIT
#include "articles/HitHighlight.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QTextEdit::ExtraSelection mark(const QTextCursor& place)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = place;
    selection.format.setBackground(QColor(0xff, 0xe0, 0x66));
    selection.format.setForeground(Qt::black);
    return selection;
}

} // namespace

HitHighlight::HitHighlight(QPlainTextEdit* box, QWidget* host) : QObject(box), box_(box)
{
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

int HitHighlight::show(const QString& keyword)
{
    keyword_ = keyword;
    QList<QTextEdit::ExtraSelection> marks;
    if (!keyword.isEmpty()) {
        QTextDocument* document = box_->document();
        for (QTextCursor at = document->find(keyword); !at.isNull(); at = document->find(keyword, at))
            marks.append(mark(at));
    }
    box_->setExtraSelections(marks);
    count_ = int(marks.size());
    current_ = -1;
    next_->setEnabled(count_ > 0);
    previous_->setEnabled(count_ > 0);
    if (count_ > 0)
        go(0);
    return count_;
}

void HitHighlight::go(int index)
{
    const QList<QTextEdit::ExtraSelection> marks = box_->extraSelections();
    if (marks.isEmpty())
        return;
    current_ = (index % int(marks.size()) + int(marks.size())) % int(marks.size());
    box_->setTextCursor(marks.at(current_).cursor);
    box_->ensureCursorVisible();
}

void HitHighlight::next()
{
    go(current_ + 1);
}

void HitHighlight::previous()
{
    go(current_ - 1);
}
