// SPDX-License-Identifier: MIT
#include "platform/balloon/BalloonTip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace balloon {
namespace {

QIcon iconFor(Icon icon, const QStyle* style)
{
    switch (icon) {
    case Icon::Info:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case Icon::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case Icon::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Icon::None:
        break;
    }
    return QIcon();
}

constexpr int ShowMilliseconds = 10000;

} // namespace

BalloonTip* BalloonTip::attach(QWidget* owner, const QString& text, const Style& style)
{
    if (!owner)
        return nullptr;
    delete owner->findChild<BalloonTip*>(QString(), Qt::FindDirectChildrenOnly);
    return new BalloonTip(owner, text, style);
}

BalloonTip::BalloonTip(QWidget* owner, const QString& text, const Style& style)
    : QFrame(owner, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint), owner_(owner)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style.background);
    pal.setColor(QPalette::WindowText, style.foreground);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    if (!style.title.isEmpty()) {
        auto* header = new QHBoxLayout;
        const QIcon icon = iconFor(style.icon, this->style());
        if (!icon.isNull()) {
            auto* iconLabel = new QLabel(this);
            iconLabel->setPixmap(icon.pixmap(16, 16));
            header->addWidget(iconLabel);
        }
        title_ = new QLabel(style.title, this);
        QFont bold = title_->font();
        bold.setBold(true);
        title_->setFont(bold);
        header->addWidget(title_, 1);
        layout->addLayout(header);
    }
    text_ = new QLabel(text, this);
    text_->setWordWrap(true);
    text_->setMaximumWidth(style.maxTextWidth);
    layout->addWidget(text_);

    owner->installEventFilter(this);
}

QString BalloonTip::text() const
{
    return text_->text();
}

QString BalloonTip::title() const
{
    return title_ ? title_->text() : QString();
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != owner_)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        popUp(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        hide();
        break;
    default:
        break;
    }
    return false;
}

void BalloonTip::popUp(const QPoint& globalPos)
{
    adjustSize();
    move(globalPos + QPoint(2, 16));
    show();
    raise();
    QTimer::singleShot(ShowMilliseconds, this, &QWidget::hide);
}

} // namespace balloon
