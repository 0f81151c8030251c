// SPDX-License-Identifier: MIT
#include "controls/XpCheckBox.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "controls/ControlAccessibility.h"
#include "controls/InputCodes.h"
#include "controls/PropertyBag.h"

namespace {

const QString DefaultCaption = QStringLiteral("CheckBox1");
// The caption's left edge, leaving room for the box.
constexpr int LabelLeftTwips = 255;
// How often the pointer is polled while the hover look is shown.
constexpr int Timer1IntervalMs = 10;

// The box: shows one cell of the strip, chosen by its owner.
class BoxCell : public QWidget
{
public:
    explicit BoxCell(QWidget* parent) : QWidget(parent) {}
    // Set by XpCheckBox::redraw; the cell is fetched at the device pixel ratio so it stays sharp
    // on scaled screens.
    int cellIndex = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(QPoint(0, 0), boxstrip::cell(cellIndex, devicePixelRatioF()));
    }
};

} // namespace

XpCheckBox::XpCheckBox(QWidget* parent) : QWidget(parent)
{
    init();
}

XpCheckBox::XpCheckBox(const QString& caption, QWidget* parent) : QWidget(parent)
{
    // init runs first so that the label exists when the caption is set.
    init();
    setCaption(caption);
}

void XpCheckBox::init()
{
    controlaccessibility::install();
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves with no button held, which is what turns on the hover look.
    setMouseTracking(true);

    m_p = new BoxCell(this);
    m_p->setObjectName(QStringLiteral("p"));
    m_p->setFixedSize(boxstrip::CellPx, boxstrip::CellPx);
    m_lbl = new QLabel(this);
    m_lbl->setObjectName(QStringLiteral("lbl"));
    // Box and label pass every mouse event to the control, which then acts as one surface.
    m_p->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lbl->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(Timer1IntervalMs);
    connect(m_timer1, &QTimer::timeout, this, &XpCheckBox::onTimer1);

    applyForeColor();
    redraw(boxstrip::Normal);
}

QString XpCheckBox::caption() const
{
    return m_lbl->text();
}

void XpCheckBox::setCaption(const QString& caption)
{
    // Plain text: a caption is never markup, whatever characters it holds.
    m_lbl->setTextFormat(Qt::PlainText);
    m_lbl->setText(caption);
    setAccessibleName(caption);
    updateGeometry();
    // Called directly because a new caption changes the label's size hint but not the control's
    // size, so no resize event would arrive; resizeEvent ignores its argument.
    resizeEvent(nullptr);
}

bool XpCheckBox::setValue(qint32 value)
{
    // A refused value leaves both the value and the image unchanged.
    if (value < Unchecked || value > Greyed)
        return false;
    m_value = value;
    // The current look is kept, so a value set while hovered still shows the hover cell.
    redraw(m_look);
    return true;
}

void XpCheckBox::setBackColor(quint32 color)
{
    m_backColor = color;
    update();
}

void XpCheckBox::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyForeColor();
}

void XpCheckBox::applyForeColor()
{
    // Only the active and inactive groups: the disabled group keeps the palette's greyed text.
    QPalette pal = m_lbl->palette();
    // The colour code is turned into a QColor against the control's own palette, not the label's.
    const QColor color = units::toQColor(m_foreColor, palette());
    pal.setColor(QPalette::Active, QPalette::WindowText, color);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, color);
    m_lbl->setPalette(pal);
}

void XpCheckBox::click()
{
    // Click is raised before Value changes, so a handler still reads the old value; from Greyed
    // (2) the next value is Unchecked (0).
    Q_EMIT Click();
    m_value = m_value == Unchecked ? Checked : Unchecked;
    redraw(m_look);
}

int XpCheckBox::currentCell() const
{
    // Only the normal look is swapped for the disabled one; hover and pressed are reset to normal
    // by changeEvent when the enabled state changes.
    const boxstrip::Look shown = (m_look == boxstrip::Normal && !isEnabled()) ? boxstrip::Disabled : m_look;
    return boxstrip::cellIndex(m_value, shown);
}

void XpCheckBox::redraw(boxstrip::Look look)
{
    m_look = look;
    // m_p is always created as a BoxCell in init.
    static_cast<BoxCell*>(m_p)->cellIndex = currentCell();
    m_p->update();
    update();
}

void XpCheckBox::ReadProperties(const PropertyBag& bag)
{
    // Properties are read in the same order WriteProperties writes them.
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    m_checkBoxLook = bag.ReadProperty(QStringLiteral("CheckBoxLook"), 0).toInt();
    // A saved value outside 0..2 is refused by setValue and replaced with Unchecked.
    if (!setValue(bag.ReadProperty(QStringLiteral("Value"), 0).toInt()))
        setValue(Unchecked);
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), DefaultCaption).toString());
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), units::SysButtonFace).toUInt();
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"));
    // A missing Font reads as an invalid QVariant, which does not convert, so the current font
    // stays.
    if (font.canConvert<QFont>())
        setFont(font.value<QFont>());
    // Both colours are stored first and shown together by applyForeColor and the closing redraw.
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), 0).toUInt();
    applyForeColor();
    redraw(boxstrip::Normal);
}

void XpCheckBox::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("CheckBoxLook"), m_checkBoxLook, 0);
    bag.WriteProperty(QStringLiteral("Value"), m_value, 0);
    bag.WriteProperty(QStringLiteral("Caption"), caption(), DefaultCaption);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, units::SysButtonFace);
    // No default is passed, so the font is always written.
    bag.WriteProperty(QStringLiteral("Font"), font());
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, 0);
}

QSize XpCheckBox::sizeHint() const
{
    const QSize label = m_lbl->sizeHint();
    // The label starts LabelLeftTwips in, after the box; two spare pixels are added in each
    // direction.
    return {units::twipsToPx(LabelLeftTwips) + label.width() + 2, qMax(boxstrip::CellPx, label.height()) + 2};
}

QRect XpCheckBox::focusFrame() const
{
    // The frame hugs the caption, one pixel clear of its ink, and always stays inside the
    // control so that none of its edges is cut off, however low the control is.
    const QRect label = m_lbl->geometry();
    const QFontMetrics fm(m_lbl->font());
    const int textWidth = qMin(fm.horizontalAdvance(caption()), label.width());
    const int textHeight = qMin(fm.height(), label.height());
    // The text's box is centred vertically in the label; with a label 17 high and text 13 high the
    // top offset is 2.
    const QRect text(label.left(), label.top() + (label.height() - textHeight) / 2, textWidth, textHeight);
    // Two pixels are added left and right and one above and below, then the frame is clipped to
    // the control.
    return text.adjusted(-2, -1, 2, 1).intersected(rect());
}

void XpCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), units::toQColor(m_backColor, palette()));
    // No frame is drawn around an empty caption.
    if (hasFocus() && !caption().isEmpty()) {
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        // Inset by half a pixel so the one-pixel cosmetic line falls on whole pixels inside the
        // frame.
        painter.drawRect(QRectF(focusFrame()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void XpCheckBox::resizeEvent(QResizeEvent*)
{
    const int h = height();
    // The box is centred vertically; in a control lower than the cell the top goes negative and
    // the box is cut off.
    m_p->move(0, (h - boxstrip::CellPx) / 2);
    const int labelLeft = units::twipsToPx(LabelLeftTwips);
    // The label is never taller than the control, and its width leaves one pixel at the right and
    // never drops below zero.
    const int labelHeight = qMin(h, m_lbl->sizeHint().height());
    m_lbl->setGeometry(labelLeft, (h - labelHeight) / 2, qMax(0, width() - labelLeft - 1), labelHeight);
}

void XpCheckBox::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // button() is the single button that caused this press, not every held button.
    Q_EMIT MouseDown(inputcodes::mouseButtons(event->button()), inputcodes::shiftState(event->modifiers()),
                     inputcodes::pxToTwips(pos.x()), inputcodes::pxToTwips(pos.y()));
    // A press of any button marks the control as held; only a left release can click.
    m_mouseHeld = true;
    redraw(boxstrip::Pressed);
}

void XpCheckBox::mouseMoveBehaviour(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos)
{
    Q_EMIT MouseMove(inputcodes::mouseButtons(buttons), inputcodes::shiftState(modifiers),
                     inputcodes::pxToTwips(pos.x()), inputcodes::pxToTwips(pos.y()));
    redraw(boxstrip::Hover);
    // Restarting the timer after every move keeps it polling while the hover look is shown.
    m_timer1->start();
}

void XpCheckBox::mouseMoveEvent(QMouseEvent* event)
{
    mouseMoveBehaviour(event->buttons(), event->modifiers(), event->position());
}

void XpCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const bool wasHeld = m_mouseHeld;
    Q_EMIT MouseUp(inputcodes::mouseButtons(event->button()), inputcodes::shiftState(event->modifiers()),
                   inputcodes::pxToTwips(pos.x()), inputcodes::pxToTwips(pos.y()));
    m_mouseHeld = false;
    // A release outside the control ends the pressed look without clicking.
    const bool inside = rect().contains(pos.toPoint());
    redraw(inside ? boxstrip::Hover : boxstrip::Normal);
    // The timer notices a pointer that is let go outside or leaves afterwards.
    m_timer1->start();
    // The click needs the press to have started on this control, so a press made elsewhere and
    // released here does not click.
    if (wasHeld && inside && event->button() == Qt::LeftButton)
        click();
}

void XpCheckBox::keyPressEvent(QKeyEvent* event)
{
    qint16 keyCode = inputcodes::keyCode(event->key());
    qint16 shift = inputcodes::shiftState(event->modifiers());
    Q_EMIT KeyDown(keyCode, shift);
    // Other keys go to QWidget, which passes the event on to the parent.
    if (event->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(event);
        return;
    }
    qint16 keyAscii = inputcodes::KeySpace;
    Q_EMIT KeyPress(keyAscii);
    Q_EMIT Click();
    // The space hold keeps the pressed look and stops the timer from ending it until the key is
    // released.
    m_spaceHeld = true;
    redraw(boxstrip::Pressed);
}

void XpCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases, other keys and a release whose press was not seen here are passed on.
    if (event->isAutoRepeat() || event->key() != Qt::Key_Space || !m_spaceHeld) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_spaceHeld = false;
    Q_EMIT KeyUp(inputcodes::KeySpace, inputcodes::shiftState(event->modifiers()));
    // The look is set directly because click() redraws with m_look.
    m_look = hasFocus() ? boxstrip::Hover : boxstrip::Normal;
    click();
}

void XpCheckBox::onTimer1()
{
    // The cursor is read in the control's coordinates on its own screen.
    const QPoint pos = mapFromGlobal(QCursor::pos(screen()));
    // A held mouse button or space bar keeps the look even with the pointer outside.
    if (!rect().contains(pos) && !m_mouseHeld && !m_spaceHeld) {
        redraw(boxstrip::Normal);
        m_timer1->stop();
        Q_EMIT MouseOut();
    }
}

void XpCheckBox::focusInEvent(QFocusEvent* event)
{
    // Gaining focus shows the hover look and raises MouseMove at position 0, 0 with no buttons.
    mouseMoveBehaviour(Qt::NoButton, Qt::NoModifier, QPointF(0, 0));
    // The hover look stays as the focus mark while the control has focus.
    m_timer1->stop();
    QWidget::focusInEvent(event);
}

void XpCheckBox::focusOutEvent(QFocusEvent* event)
{
    m_spaceHeld = false;
    // The real pointer position is reported and the timer restarts, so the look returns to normal
    // on the next tick if the pointer is outside.
    mouseMoveBehaviour(Qt::NoButton, Qt::NoModifier, mapFromGlobal(QCursor::pos(screen())));
    QWidget::focusOutEvent(event);
}

void XpCheckBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Any change of the enabled state drops holds and polling so no pressed or hover look
        // survives; the redraw then picks the disabled cell when needed.
        m_mouseHeld = false;
        m_spaceHeld = false;
        m_timer1->stop();
        redraw(boxstrip::Normal);
    } else if (event->type() == QEvent::FontChange) {
        updateGeometry();
        // A new font changes the label's size hint, so the label is laid out again.
        resizeEvent(nullptr);
    } else if (event->type() == QEvent::PaletteChange) {
        // The label's colour is recomputed because toQColor resolves against the new palette.
        applyForeColor();
    }
    QWidget::changeEvent(event);
}
