// SPDX-License-Identifier: MIT
#include "app/mainwindow/EmptyListHint.h"

#include <QEvent>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>

EmptyListHint::EmptyListHint(QTreeWidget* TV1, QTreeWidget* Lv1) : QObject(Lv1), TV1_(TV1), Lv1_(Lv1)
{
    label_ = new QLabel(QStringLiteral("还没有任何类别。\n请先点击工具栏上的“添加类别”建立一个类别，"
                                       "然后就可以在类别中添加文章了。"),
                        Lv1->viewport());
    label_->setObjectName(QStringLiteral("LvHint"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setForegroundRole(QPalette::Text);
    label_->hide();

    for (QAbstractItemModel* model : {TV1->model(), Lv1->model()}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyListHint::update);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyListHint::update);
        connect(model, &QAbstractItemModel::modelReset, this, &EmptyListHint::update);
    }
    Lv1->viewport()->installEventFilter(this);
    update();
}

bool EmptyListHint::isShown() const
{
    return label_ && !label_->isHidden();
}

void EmptyListHint::update()
{
    if (!TV1_ || !Lv1_ || !label_)
        return;
    // Only a loaded tree whose top node has no child is a store without categories.
    const QTreeWidgetItem* top = TV1_->topLevelItem(0);
    const bool show = top && top->childCount() == 0 && Lv1_->topLevelItemCount() == 0;
    label_->setVisible(show);
    if (show)
        place();
}

void EmptyListHint::place()
{
    const QRect area = Lv1_->viewport()->rect();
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
    if (Lv1_ && watched == Lv1_->viewport() && event->type() == QEvent::Resize && isShown())
        place();
    return QObject::eventFilter(watched, event);
}
