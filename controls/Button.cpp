// SPDX-License-Identifier: MIT
#include "controls/Button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>

#include "controls/ControlAccessibility.h"
#include "controls/InputCodes.h"
#include "controls/PropertyBag.h"

namespace {

// Caption used when the property bag holds none; WriteProperties passes the same value as its
// default.
const QString DefaultCaption = QStringLiteral("我的按钮");
// Space between picture and caption, used by sizeHint and by drawContent; drawContent drops it
// when either is absent.
constexpr int PictureGapPx = 4;
// Distance of the dotted focus rectangle from each edge of the widget.
constexpr int FocusInsetPx = 3;

// Colours are &HBBGGRR values turned into QColor through the palette, so system colours follow the
// current palette.
void fillLine(QPainter& painter, const QRectF& line, quint32 color, const QPalette& palette)
{
    painter.fillRect(line, units::toQColor(color, palette));
}

// The colour a container shows behind its children: that of the nearest ancestor that paints
// its own background.
QColor containerBackground(const QWidget& widget)
{
    // A parentless widget is always a window, so the walk stops at the top at the latest; the
    // widget's own palette is only reached when it has no parent.
    for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget.palette().color(QPalette::Window);
}

} // namespace

Button::Button(QWidget* parent) : QWidget(parent)
{
    init();
}

Button::Button(const QString& caption, QWidget* parent) : QWidget(parent)
{
    init();
    setCaption(caption);
}

void Button::init()
{
    // Each button calls this, but install() registers the accessibility factory only once.
    controlaccessibility::install();
    // Moves without a pressed button are needed to light the face on entry.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle before anything else, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_fill = m_backColor;
}

QString Button::plainCaption() const
{
    QString plain;
    plain.reserve(m_caption.size());
    // "&x" keeps x and drops the marker, so "Sa&ve" yields "Save" and "&&" yields "&"; a lone "&"
    // at the end is dropped.
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        if (m_caption[i] == u'&' && i + 1 < m_caption.size())
            ++i;
        else if (m_caption[i] == u'&')
            continue;
        plain += m_caption[i];
    }
    return plain;
}

void Button::setCaption(const QString& caption)
{
    // The accessible name and the access key both come from the caption, and sizeHint measures it,
    // so all three are refreshed here.
    m_caption = caption;
    setAccessibleName(plainCaption());
    updateAccessKey();
    updateGeometry();
    update();
}

void Button::setBackColor(quint32 color)
{
    m_backColor = color;
    // The new colour shows at once only at rest; while the face is hovered or pressed the current
    // fill is kept, and Undown brings in the new colour later.
    if (!m_hover && !m_mouseDown && !m_keyDown)
        m_fill = color;
    update();
}

void Button::setForeColor(quint32 color)
{
    m_foreColor = color;
    update();
}

void Button::setMouseOnColor(quint32 color)
{
    m_mouseOnColor = color;
    update();
}

void Button::setMouseDownColor(quint32 color)
{
    m_mouseDownColor = color;
    update();
}

void Button::setStyleColor(quint32 color)
{
    m_styleColor = color;
    update();
}

void Button::setStyle3DColor1(quint32 color)
{
    m_style3DColor1 = color;
    update();
}

void Button::setStyle3DColor2(quint32 color)
{
    m_style3DColor2 = color;
    update();
}

void Button::setButtonStyle(qint32 style)
{
    m_style = style;
    updateGeometry();
    update();
}

void Button::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    updateGeometry();
    update();
}

void Button::setIfDraw(bool ifDraw)
{
    m_ifDraw = ifDraw;
    update();
}

// Only schedules a repaint; the look itself comes from m_fill and m_edge when paintEvent runs.
void Button::SetButton()
{
    update();
}

void Button::Undown()
{
    m_fill = m_backColor;
    m_edge = Edge::None;
    SetButton();
}

void Button::leaveFace()
{
    // The hover flag is cleared too, so that coming back lights the face again.
    m_hover = false;
    m_mouseDown = false;
    Undown();
}

void Button::updateAccessKey()
{
    // Alt with the underlined letter presses the button, as on any desktop button.
    if (m_accessKeyId != 0)
        releaseShortcut(m_accessKeyId);
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    // An id of 0 stands for no shortcut; a caption without a marker registers none.
    m_accessKeyId = key.isEmpty() ? 0 : grabShortcut(key);
}

bool Button::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && m_accessKeyId != 0) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->shortcutId() == m_accessKeyId) {
            // When disabled, the key is still consumed, but neither focus nor a click follows.
            if (!isEnabled())
                return true;
            // Two controls sharing the key: each press moves the focus on, as a desktop does.
            setFocus(Qt::ShortcutFocusReason);
            // An ambiguous key only moves the focus; a click needs a key owned by this button
            // alone.
            if (!shortcut->isAmbiguous())
                Q_EMIT Click();
            return true;
        }
    }
    return QWidget::event(event);
}

void Button::ReadProperties(const PropertyBag& bag)
{
    // Each default here is the one passed to WriteProperties for the same key.
    m_caption = bag.ReadProperty(QStringLiteral("Caption"), DefaultCaption).toString();
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), units::SysButtonFace).toUInt();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), units::SysButtonText).toUInt();
    m_mouseOnColor = bag.ReadProperty(QStringLiteral("MouseOnColor"), units::SysButtonText).toUInt();
    m_mouseDownColor = bag.ReadProperty(QStringLiteral("MouseDownColor"), units::SysButtonText).toUInt();
    m_styleColor = bag.ReadProperty(QStringLiteral("StyleColor"), units::SysButtonText).toUInt();
    m_style3DColor1 = bag.ReadProperty(QStringLiteral("Style3dColor1"), units::SysButtonText).toUInt();
    m_style3DColor2 = bag.ReadProperty(QStringLiteral("Style3dColor2"), units::SysButtonText).toUInt();
    m_style = bag.ReadProperty(QStringLiteral("style"), 0).toInt();
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"));
    // The font is replaced only when the stored value converts to QFont; otherwise the current
    // font stays.
    if (font.canConvert<QFont>())
        setFont(font.value<QFont>());
    m_picture = bag.ReadProperty(QStringLiteral("Picture")).value<QPixmap>();
    m_ifDraw = bag.ReadProperty(QStringLiteral("IfDraw"), false).toBool();
    // The fields above are assigned directly rather than through the setters, so the accessible
    // name, access key and geometry are refreshed here by hand, and every interaction flag is
    // cleared before Undown restores the resting look.
    setAccessibleName(plainCaption());
    updateAccessKey();
    m_hover = false;
    m_mouseDown = false;
    m_keyDown = false;
    updateGeometry();
    Undown();
}

void Button::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, DefaultCaption);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, units::SysButtonFace);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, units::SysButtonText);
    bag.WriteProperty(QStringLiteral("MouseOnColor"), m_mouseOnColor, units::SysButtonText);
    bag.WriteProperty(QStringLiteral("MouseDownColor"), m_mouseDownColor, units::SysButtonText);
    bag.WriteProperty(QStringLiteral("StyleColor"), m_styleColor, units::SysButtonText);
    bag.WriteProperty(QStringLiteral("Style3dColor1"), m_style3DColor1, units::SysButtonText);
    bag.WriteProperty(QStringLiteral("Style3dColor2"), m_style3DColor2, units::SysButtonText);
    bag.WriteProperty(QStringLiteral("style"), m_style, 0);
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("Font"), font());
    if (!m_picture.isNull())
        bag.WriteProperty(QStringLiteral("Picture"), m_picture);
    else
        bag.WriteProperty(QStringLiteral("Picture"), QVariant());
    bag.WriteProperty(QStringLiteral("IfDraw"), m_ifDraw, false);
}

QColor Button::faceColor(quint32 color) const
{
    // The button face is the colour forms and panels are drawn in, so a button in the system
    // face colour shows its container's colour rather than the palette's own button shade.
    if (color == units::SysButtonFace)
        return containerBackground(*this);
    return units::toQColor(color, palette());
}

int Button::mnemonicFlag() const
{
    // "&" marks the access key: it is underlined where the desktop underlines access keys, and
    // never drawn itself ("&&" draws one "&").
    return style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
}

QSize Button::sizeHint() const
{
    const QFontMetrics fm(font());
    // Measured with the mnemonic flag, so the "&" markers add no width.
    const QSize text(fm.size(Qt::TextSingleLine | mnemonicFlag(), m_caption).width(), fm.height());
    const QSize pic = m_picture.isNull() ? QSize() : m_picture.deviceIndependentSize().toSize();
    QSize content = text;
    // Example: text 60 × 16 with a 16 × 16 picture beside it gives 60 + 4 + 16 = 80 by 16; with
    // the 24 × 10 padding, 104 × 26. Picture above takes the wider width and stacks the heights
    // with the gap.
    if (!pic.isEmpty()) {
        if (m_style == PictureAbove)
            content = QSize(qMax(text.width(), pic.width()), text.height() + PictureGapPx + pic.height());
        else
            content = QSize(text.width() + PictureGapPx + pic.width(), qMax(text.height(), pic.height()));
    }
    return content + QSize(24, 10);
}

void Button::drawContent(QPainter& painter, const QRect& face) const
{
    const QFontMetrics fm(font());
    const int textFlags = Qt::TextSingleLine | mnemonicFlag();
    QSize pic = m_picture.isNull() ? QSize() : m_picture.deviceIndependentSize().toSize();
    int gap = pic.isEmpty() || m_caption.isEmpty() ? 0 : PictureGapPx;

    // The caption fits or is shortened with "…"; it is never cut through a character. A picture
    // beside it gives way first when not even "…" would be left.
    QString caption = m_caption;
    if (!caption.isEmpty()) {
        int room = face.width();
        if (m_style != PictureAbove && !pic.isEmpty()) {
            room -= pic.width() + gap;
            // The picture gives way only when the room left beside it is narrower than a single
            // "…" and the caption does not fit; the caption then gets the full face width.
            if (room < fm.horizontalAdvance(QChar(0x2026)) && fm.size(textFlags, caption).width() > room) {
                pic = QSize();
                gap = 0;
                room = face.width();
            }
        }
        // With the picture above, it is dropped when picture, gap and one line of text together
        // are taller than the face.
        if (m_style == PictureAbove && !pic.isEmpty() && pic.height() + gap + fm.height() > face.height()) {
            pic = QSize();
            gap = 0;
        }
        if (fm.size(textFlags, caption).width() > room)
            caption = fm.elidedText(caption, Qt::ElideRight, qMax(0, room), textFlags);
    }
    // The width is taken after eliding, so the centring below uses the text actually drawn.
    const QSize text(caption.isEmpty() ? 0 : fm.size(textFlags, caption).width(), fm.height());

    QRect picRect;
    QRect textRect;
    if (m_style == PictureAbove) {
        const int total = pic.height() + gap + (caption.isEmpty() ? 0 : text.height());
        const int top = face.top() + (face.height() - total) / 2;
        picRect = QRect(face.left() + (face.width() - pic.width()) / 2, top, pic.width(), pic.height());
        textRect = QRect(face.left(), top + pic.height() + gap, face.width(), text.height());
    } else {
        const int total = pic.width() + gap + text.width();
        // Example: a face 100 wide starting at x 2 with content 80 wide starts the content at 2 +
        // (100 − 80) / 2 = 12.
        const int left = face.left() + (face.width() - total) / 2;
        const int picTop = face.top() + (face.height() - pic.height()) / 2;
        // Any style other than PictureAbove and PictureRight, PictureLeft included, puts the
        // picture first.
        if (m_style == PictureRight) {
            textRect = QRect(left, face.top(), text.width(), face.height());
            picRect = QRect(left + text.width() + gap, picTop, pic.width(), pic.height());
        } else {
            picRect = QRect(left, picTop, pic.width(), pic.height());
            textRect = QRect(left + pic.width() + gap, face.top(), text.width(), face.height());
        }
    }

    if (!pic.isEmpty()) {
        if (isEnabled()) {
            painter.drawPixmap(picRect, m_picture);
        } else {
            // A faded picture reads as unavailable without needing a second image.
            painter.save();
            painter.setOpacity(0.4);
            painter.drawPixmap(picRect, m_picture);
            painter.restore();
        }
    }
    if (!caption.isEmpty()) {
        // A disabled caption uses the palette's disabled button text rather than ForeColor.
        const QColor color = isEnabled() ? units::toQColor(m_foreColor, palette())
                                         : palette().color(QPalette::Disabled, QPalette::ButtonText);
        painter.setPen(color);
        painter.drawText(textRect, Qt::AlignCenter | textFlags, caption);
    }
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const qreal w = width();
    const qreal h = height();

    // A disabled button always shows BackColor, whatever hover or press colour m_fill still holds.
    painter.fillRect(rect(), faceColor(isEnabled() ? m_fill : m_backColor));

    // Lines are filled one-pixel rectangles so they stay crisp at any device pixel ratio.
    if (m_ifDraw) {
        fillLine(painter, QRectF(0, 0, w, 1), m_styleColor, pal);
        fillLine(painter, QRectF(0, 0, 1, h), m_styleColor, pal);
        fillLine(painter, QRectF(0, h - 1, w, 1), m_styleColor, pal);
        fillLine(painter, QRectF(w - 1, 0, 1, h), m_styleColor, pal);
    }
    if (isEnabled() && m_edge != Edge::None) {
        // Raised puts Style3DColor1 on the top and left and Style3DColor2 on the bottom and right;
        // Sunken swaps them.
        const quint32 light = m_edge == Edge::Raised ? m_style3DColor1 : m_style3DColor2;
        const quint32 dark = m_edge == Edge::Raised ? m_style3DColor2 : m_style3DColor1;
        fillLine(painter, QRectF(0, 0, w, 1), light, pal);
        fillLine(painter, QRectF(0, 0, 1, h), light, pal);
        fillLine(painter, QRectF(0, h - 1, w, 1), dark, pal);
        fillLine(painter, QRectF(w - 1, 0, 1, h), dark, pal);
    }

    // The content sits 2 pixels inside the edge; a sunken face shifts it 1 pixel down and right so
    // it looks pressed in.
    QRect face = rect().adjusted(2, 2, -2, -2);
    if (m_edge == Edge::Sunken)
        face.translate(1, 1);
    painter.setFont(font());
    drawContent(painter, face);

    if (hasFocus()) {
        QPen pen(units::toQColor(m_foreColor, pal), 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The 0.5 offsets put the cosmetic one-pixel line on pixel centres: on a 100 × 30 button
        // the rectangle runs from 3.5 to 96.5 across and from 3.5 to 26.5 down.
        painter.drawRect(QRectF(rect()).adjusted(FocusInsetPx + 0.5, FocusInsetPx + 0.5, -FocusInsetPx - 0.5,
                                                 -FocusInsetPx - 0.5));
    }
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // Reports every button held now (buttons()), with the position in twips, before the hover
    // state is touched.
    Q_EMIT MouseMove(inputcodes::mouseButtons(event->buttons()), inputcodes::shiftState(event->modifiers()),
                     inputcodes::pxToTwips(pos.x()), inputcodes::pxToTwips(pos.y()));
    // The position is tested by hand because, while a button is held, moves keep arriving from
    // outside the widget; that is how dragging off the face restores it.
    const bool inside = pos.x() >= 0 && pos.y() >= 0 && pos.x() < width() && pos.y() < height();
    if (inside) {
        // Only the entry changes state, so further moves inside cause no repaint.
        if (!m_hover) {
            m_hover = true;
            m_fill = m_mouseOnColor;
            m_edge = Edge::Raised;
            SetButton();
        }
    } else if (m_hover || m_mouseDown || m_fill != m_backColor) {
        leaveFace();
    }
}

void Button::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // Unlike MouseMove, reports the single button that changed (button()).
    Q_EMIT MouseDown(inputcodes::mouseButtons(event->button()), inputcodes::shiftState(event->modifiers()),
                     inputcodes::pxToTwips(pos.x()), inputcodes::pxToTwips(pos.y()));
    // Any mouse button sinks the face; only the left one can produce a click on release.
    m_mouseDown = true;
    m_fill = m_mouseDownColor;
    m_edge = Edge::Sunken;
    SetButton();
}

void Button::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // Taken before the reset below clears m_mouseDown.
    const bool wasDown = m_mouseDown;
    Q_EMIT MouseUp(inputcodes::mouseButtons(event->button()), inputcodes::shiftState(event->modifiers()),
                   inputcodes::pxToTwips(pos.x()), inputcodes::pxToTwips(pos.y()));
    m_hover = false;
    m_mouseDown = false;
    Undown();
    // A click needs the press on this button, the left button, and a release inside it; dragging
    // off before releasing cancels the click.
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(pos.toPoint()))
        Q_EMIT Click();
}

void Button::leaveEvent(QEvent* event)
{
    // Without a pressed button Qt sends no moves outside the widget; leaving stands for them.
    if (!m_mouseDown)
        leaveFace();
    QWidget::leaveEvent(event);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Auto-repeats are ignored, so holding Space sinks the face once.
        if (!event->isAutoRepeat()) {
            m_keyDown = true;
            m_fill = m_mouseDownColor;
            m_edge = Edge::Sunken;
            SetButton();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter click at once on press, without showing the pressed look.
        if (!event->isAutoRepeat())
            Q_EMIT Click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Button::keyReleaseEvent(QKeyEvent* event)
{
    // m_keyDown makes sure the click follows a Space press this button saw, not a release whose
    // press went to another widget.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_keyDown) {
        m_keyDown = false;
        // Clearing hover lets the next mouse move inside light the face again.
        m_hover = false;
        Undown();
        Q_EMIT Click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void Button::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A press cut short by enabling or disabling is dropped, so no click can follow it later.
        m_hover = false;
        m_mouseDown = false;
        m_keyDown = false;
        Undown();
    } else if (event->type() == QEvent::FontChange) {
        // sizeHint depends on the font metrics.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void Button::resizeEvent(QResizeEvent* event)
{
    SetButton();
    QWidget::resizeEvent(event);
}
