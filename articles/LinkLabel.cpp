// SPDX-License-Identifier: MIT
#include "articles/LinkLabel.h"

#include "platform/ui/Units.h"

#include <QMouseEvent>

// Mouse tracking is turned on only with hover, so that mouseMoveEvent arrives without a button
// held; without hover a move never turns the label hot.
LinkLabel::LinkLabel(const QString& caption, bool hover, QWidget* parent)
    : QLabel(caption, parent), hover_(hover)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(hover);
    // Gives the label its link colour and plain font at once, rather than only after the first
    // hover.
    setHot(false);
}

void LinkLabel::setHot(bool hot)
{
    // An enter or move while the label is disabled still leaves it cold.
    hot_ = hot && isEnabled();
    QPalette pal = palette();
    // The cold colour comes from a fresh default palette, because this label's own palette was
    // already overwritten by an earlier call.
    const QColor colour = hot_ ? units::toQColor(0x0000FF) : QPalette().color(QPalette::Link);
    // Only the enabled groups: a disabled link keeps the greyed text, so it does not invite a click.
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    pal.setColor(QPalette::Disabled, QPalette::WindowText,
                 QPalette().color(QPalette::Disabled, QPalette::WindowText));
    setPalette(pal);
    QFont f = font();
    f.setUnderline(hot_);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (hover_)
        setHot(true);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    // Covers a mouse that entered while the label was disabled: once it is enabled, the next move
    // turns it hot.
    if (hover_ && !hot_)
        setHot(true);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (hot_)
        setHot(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must fall inside the label, so a press dragged off it clicks nothing.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void LinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Disabling while hot drops the underline and resets hot_, which the Disabled colour group
    // alone would not do.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && hot_)
        setHot(false);
}
