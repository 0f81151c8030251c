// SPDX-License-Identifier: MIT
#include "platform/balloon/BalloonTip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace balloon {
namespace {

// Maps the title icon to the style's standard message-box icon; Icon::None gives a null QIcon, and
// the constructor then adds no icon label.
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

// A shown balloon stays up for this long (ten seconds) before the timer started in popUp hides it.
constexpr int ShowMilliseconds = 10000;

// Tooltip texts come from anywhere; they are shown as they are, never read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

BalloonTip* BalloonTip::attach(QWidget* owner, const QString& text, const Style& style)
{
    if (!owner)
        return nullptr;
    // Each balloon is made as a direct child of its owner, so this finds the owner's earlier
    // balloon, if there is one. Deleting it also takes it off the owner's event-filter list, so
    // only the new balloon answers the owner's tooltip events. When there is none, this deletes a
    // null pointer, which does nothing.
    delete owner->findChild<BalloonTip*>(QString(), Qt::FindDirectChildrenOnly);
    return new BalloonTip(owner, text, style);
}

// The owner is the parent, so the balloon is deleted with it. The Qt::ToolTip flag still makes it
// a separate popup window rather than a widget inside the owner.
BalloonTip::BalloonTip(QWidget* owner, const QString& text, const Style& style)
    : QFrame(owner, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint), owner_(owner)
{
    // Showing the balloon does not take focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style.background);
    pal.setColor(QPalette::WindowText, style.foreground);
    setPalette(pal);
    // Without auto-fill the palette's Window colour would not be painted, and the background
    // colour would not show.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    // The header row exists only when there is a title; otherwise title_ stays null, which title()
    // checks.
    if (!style.title.isEmpty()) {
        auto* header = new QHBoxLayout;
        const QIcon icon = iconFor(style.icon, this->style());
        if (!icon.isNull()) {
            auto* iconLabel = new QLabel(this);
            iconLabel->setPixmap(icon.pixmap(16, 16));
            header->addWidget(iconLabel);
        }
        title_ = plainLabel(style.title, this);
        QFont bold = title_->font();
        bold.setBold(true);
        title_->setFont(bold);
        header->addWidget(title_, 1);
        layout->addLayout(header);
    }
    // The text breaks into lines no wider than the maximum width (a word longer than that keeps its
    // own width), and the label takes the height of all its lines.
    text_ = plainLabel(text, this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text is measured with word wrap in a box maxTextWidth wide and of unlimited height. With
    // the default 80, a sentence breaks into lines of up to 80 pixels, but a single longer word
    // makes the rectangle wider. std::max turns a zero or negative width into 1.
    const QRect lines = text_->fontMetrics().boundingRect(
        QRect(0, 0, std::max(style.maxTextWidth, 1), QWIDGETSIZE_MAX), Qt::TextWordWrap, text);
    // A fixed size keeps the layout from re-wrapping the label at some other width.
    text_->setFixedSize(lines.size());
    layout->addWidget(text_);

    // The owner's events now pass through eventFilter, which is how the balloon learns when to
    // show and hide.
    owner->installEventFilter(this);
    // The balloon shows while its window is inactive too, as over the floating window.
    owner->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

QString BalloonTip::text() const
{
    // text_ is always set by the constructor.
    return text_->text();
}

QString BalloonTip::title() const
{
    return title_ ? title_->text() : QString();
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other object pass through untouched.
    if (watched != owner_)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        popUp(static_cast<QHelpEvent*>(event)->globalPos());
        // Returning true consumes the tooltip event, so the owner's ordinary tooltip does not show
        // as well.
        return true;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        // The balloon hides, but these events still reach the owner because the filter returns
        // false.
        hide();
        break;
    default:
        break;
    }
    return false;
}

void BalloonTip::popUp(const QPoint& globalPos)
{
    // adjustSize comes first so that size() holds the laid-out size before the place is worked
    // out.
    adjustSize();
    // The balloon is placed below and to the right of the pointer; a pointer at (500, 300) gives a
    // top-left corner of (502, 316).
    QRect place(globalPos + QPoint(2, 16), size());
    // Kept on the screen under the pointer, as far as it fits.
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // Right and bottom are clamped before left and top, so a balloon larger than the screen
        // area keeps its top-left corner visible. Example: with the area's right edge at 1919, a
        // balloon 200 wide at left 1800 ends at 1999 and is moved to left 1720.
        place.moveRight(std::min(place.right(), area.right()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
        place.moveLeft(std::max(place.left(), area.left()));
        place.moveTop(std::max(place.top(), area.top()));
    }
    move(place.topLeft());
    show();
    raise();
    // The timer runs with this balloon as its context, so it is dropped if the balloon is
    // destroyed first.
    QTimer::singleShot(ShowMilliseconds, this, &QWidget::hide);
}

} // namespace balloon
