// SPDX-License-Identifier: MIT
#include "articles/EmptyListHint.h"

#include <QEvent>

#include <algorithm>

EmptyListHint::EmptyListHint(QTreeWidget* list) : QObject(list), list_(list), viewport_(list->viewport())
{
    label_ = new QLabel(list->viewport());
    label_->setObjectName(QStringLiteral("LvHint"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The list's own text colour, readable on its background.
    label_->setForegroundRole(QPalette::Text);
    label_->hide();

    QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyListHint::update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyListHint::update);
    // A list resets as it is taken apart too; the look waits for the event loop, which a list
    // being taken apart no longer reaches.
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyListHint::update, Qt::QueuedConnection);
    list->viewport()->installEventFilter(this);
}

void EmptyListHint::setText(const QString& text)
{
    if (!label_)
        return;
    label_->setText(text);
    update();
}

bool EmptyListHint::isShown() const
{
    return label_ && !label_->isHidden();
}

void EmptyListHint::update()
{
    if (!list_ || !viewport_ || !label_)
        return;
    const bool show = !label_->text().isEmpty() && list_->topLevelItemCount() == 0;
    label_->setVisible(show);
    if (show)
        place();
}

void EmptyListHint::place()
{
    const QRect area = viewport_->rect();
    const int width = std::min(area.width() - 40, 420);
    label_->setFixedWidth(std::max(width, 120));
    // A wrapping label is as tall as its lines need at this width.
    label_->setFixedHeight(label_->heightForWidth(label_->width()));
    // A little above the middle, where the eye looks first, and never above the top.
    const QPoint at = area.center() - label_->rect().center() - QPoint(0, area.height() / 6);
    label_->move(at.x(), std::max(at.y(), 8));
}

bool EmptyListHint::eventFilter(QObject* watched, QEvent* event)
{
    if (viewport_ && watched == viewport_ && event->type() == QEvent::Resize && isShown())
        place();
    return QObject::eventFilter(watched, event);
}
