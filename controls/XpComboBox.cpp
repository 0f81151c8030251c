// SPDX-License-Identifier: MIT
#include "controls/XpComboBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

#include "controls/InputCodes.h"
#include "controls/PropertyBag.h"

namespace {

// Width of the drop button at the right edge.
constexpr int ButtonTwips = 255;
// Gap between the left border and the text.
constexpr int TextPaddingPx = 2;
const QColor BorderColor(0x7F, 0x9D, 0xB9);

// The button that opens the list: a flat face with a small arrow.
class DropButton : public QWidget
{
public:
    explicit DropButton(QWidget* parent, std::function<void()> onPress)
        : QWidget(parent), m_onPress(std::move(onPress))
    {
        // With the hover attribute the button repaints on enter and leave, which keeps the
        // underMouse() face current.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The pressed face is set before onPress opens or closes the list.
        m_down = true;
        update();
        m_onPress();
    }
    void mouseReleaseEvent(QMouseEvent*) override { release(); }

public:
    // The open list takes the mouse, so the release of the press that opened it arrives there;
    // the owner hands it on, and closing the list lets go as well.
    void release()
    {
        if (!m_down)
            return;
        m_down = false;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool enabled = isEnabled();
        QColor face = palette().color(QPalette::Button);
        // Pressed darkens the button colour, hover uses a fixed face, and a disabled button keeps
        // the plain face.
        if (enabled && m_down)
            face = face.darker(115);
        else if (enabled && underMouse())
            face = QColor(0xE3, 0xEC, 0xFB);
        painter.fillRect(rect(), face);
        // A one-pixel line on the left separates the button from the text.
        painter.fillRect(QRectF(0, 0, 1, height()), enabled ? BorderColor : palette().color(QPalette::Mid));

        const qreal cx = width() / 2.0 + 0.5;
        const qreal cy = height() / 2.0;
        // A downward triangle seven pixels wide and four high, centred on the button.
        const QPointF arrow[3] = {{cx - 3.5, cy - 2}, {cx + 3.5, cy - 2}, {cx, cy + 2}};
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawPolygon(arrow, 3);
    }

private:
    std::function<void()> m_onPress;
    bool m_down = false;
};

// The popup that carries the list. A press on the drop button closes it and must not reopen it.
class ListCarrier : public QFrame
{
public:
    ListCarrier(QWidget* owner, QWidget* dropButton)
        : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), m_dropButton(dropButton)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Reset on every show, so a suppressed replay does not carry over to the next opening.
        setAttribute(Qt::WA_NoMouseReplay, false);
        QFrame::showEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        const QRect button(m_dropButton->mapToGlobal(QPoint(0, 0)), m_dropButton->size());
        // The popup receives presses anywhere while open; one outside it on the drop button closes
        // the popup without Qt replaying the press to the button, which would open the list again.
        if (!rect().contains(event->position().toPoint()) && button.contains(global))
            setAttribute(Qt::WA_NoMouseReplay, true);
        QFrame::mousePressEvent(event);
    }

private:
    QWidget* m_dropButton;
};

// Every row gets the same height, so that the list shows a whole number of rows.
class RowDelegate : public QStyledItemDelegate
{
public:
    RowDelegate(QObject* parent, std::function<int()> rowHeight)
        : QStyledItemDelegate(parent), m_rowHeight(std::move(rowHeight))
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width is the style's; the height is the shared row height.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight()};
    }

private:
    std::function<int()> m_rowHeight;
};

} // namespace

XpComboBox::XpComboBox(QWidget* parent) : QWidget(parent)
{
    m_txt = new QLineEdit(this);
    m_txt->setObjectName(QStringLiteral("Txt_ComboList"));
    m_txt->setFrame(false);
    // A press on the button toggles the list.
    m_cmd = new DropButton(this, [this] {
        if (isListVisible())
            HideList();
        else
            ShowList();
    });
    m_cmd->setObjectName(QStringLiteral("Cmd_ComboList"));
    m_cmd->setAccessibleName(QStringLiteral("打开列表"));

    // The carrier is a Qt::Popup window, so a click anywhere else closes it.
    m_pic = new ListCarrier(this, m_cmd);
    m_pic->setObjectName(QStringLiteral("Pic_ComboList"));
    m_pic->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pic->setLineWidth(1);
    QPalette framePalette = m_pic->palette();
    framePalette.setColor(QPalette::WindowText, BorderColor);
    m_pic->setPalette(framePalette);
    auto* layout = new QVBoxLayout(m_pic);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The height comes from the row rule alone, not from the list's usual minimum size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_lst = new QListWidget(m_pic);
    m_lst->setObjectName(QStringLiteral("Lst_ComboList"));
    m_lst->setFrameShape(QFrame::NoFrame);
    m_lst->setMinimumSize(1, 1);
    // The carrier takes the keyboard: a focused list would make its first row current by itself.
    m_lst->setFocusPolicy(Qt::NoFocus);
    m_pic->setFocusPolicy(Qt::StrongFocus);
    m_lst->setUniformItemSizes(true);
    m_lst->setMouseTracking(true);
    m_lst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate asks rowHeightPx on each use, so rows follow a font change.
    m_lst->setItemDelegate(new RowDelegate(m_lst, [this] { return rowHeightPx(); }));
    layout->addWidget(m_lst);

    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes to the text box.
    setFocusProxy(m_txt);
    m_txt->installEventFilter(this);
    m_lst->installEventFilter(this);
    // A list's mouse events arrive at its viewport, so both are filtered.
    m_lst->viewport()->installEventFilter(this);
    m_pic->installEventFilter(this);

    connect(m_txt, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The tooltip always holds the current text.
        m_txt->setToolTip(text);
        // Clearing the text also clears the typed prefix.
        if (text.isEmpty())
            m_typedPrefix.clear();
        // Change is raised for every change, typed or set from code.
        Q_EMIT Change();
    });

    applyColors();
    // An empty list still gets the one-row height.
    updateListHeight();
}

XpComboBox::~XpComboBox()
{
    // Children are destroyed after this class's part of the object; they must not call back.
    m_txt->removeEventFilter(this);
    m_lst->removeEventFilter(this);
    m_lst->viewport()->removeEventFilter(this);
    m_pic->removeEventFilter(this);
    m_txt->disconnect(this);
}

QString XpComboBox::text() const
{
    return m_txt->text();
}

void XpComboBox::setText(const QString& text)
{
    setTextFromList(text);
}

void XpComboBox::setTextFromList(const QString& text)
{
    // Text put in as a whole becomes the typed prefix, so typing on continues from it.
    m_txt->setText(text);
    // Reading back from the line edit means a cut made by MaxLength applies to the prefix too.
    m_typedPrefix = m_txt->text();
}

void XpComboBox::setBackColor(quint32 color)
{
    m_backColor = color;
    applyColors();
}

void XpComboBox::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyColors();
}

void XpComboBox::applyColors()
{
    // Only the active and inactive groups, so that a disabled control keeps the greyed palette.
    const QColor back = units::toQColor(m_backColor, palette());
    const QColor fore = units::toQColor(m_foreColor, palette());
    for (QWidget* part : {static_cast<QWidget*>(m_txt), static_cast<QWidget*>(m_lst)}) {
        QPalette pal = part->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::Base, back);
            pal.setColor(group, QPalette::Text, fore);
        }
        part->setPalette(pal);
    }
    update();
}

bool XpComboBox::setListIndex(int index)
{
    // -1 selects nothing and keeps the text; any other index outside the list is refused.
    if (index < -1 || index >= ListCount())
        return false;
    m_listTag = qint16(index);
    selectRow(index);
    if (index >= 0)
        setTextFromList(List(index));
    return true;
}

void XpComboBox::setLocked(bool locked)
{
    m_locked = locked;
    // Locked only stops editing; the list still opens and choosing from it still sets the text.
    m_txt->setReadOnly(locked);
}

void XpComboBox::setListWidth(int twips)
{
    // Negative widths become 0, which makes the list as wide as the control.
    m_listWidth = qMax(0, twips);
}

bool XpComboBox::setMaxLength(qint32 length)
{
    if (length < 0)
        return false;
    m_maxLength = length;
    // 0 means no chosen limit and maps to 32767, the QLineEdit default.
    m_txt->setMaxLength(length == 0 ? 32767 : length);
    return true;
}

QString XpComboBox::List(int index) const
{
    const QListWidgetItem* item = m_lst->item(index);
    // An index outside the list gives an empty string.
    return item ? item->text() : QString();
}

int XpComboBox::ListCount() const
{
    return m_lst->count();
}

bool XpComboBox::AddItem(const QString& item, int index)
{
    // index == -1 appends; index == ListCount() also appends but counts as an insertion.
    if (index < -1 || index > ListCount())
        return false;
    // With Echo off, an item is refused when any existing item starts with it, ignoring case.
    if (!m_echo && FindPrefix(item, -1) >= 0)
        return false;
    const int row = index == -1 ? ListCount() : index;
    m_lst->insertItem(row, item);
    // The kept position follows its item when one is inserted before it.
    if (m_listTag >= row && index != -1)
        ++m_listTag;
    updateListHeight();
    return true;
}

void XpComboBox::Clear()
{
    m_lst->clear();
    // Clearing forgets the selection but leaves the text.
    m_listTag = -1;
    updateListHeight();
}

bool XpComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        return false;
    delete m_lst->takeItem(index);
    // Example: with the tag at 3, removing row 1 moves it to 2; removing row 3 clears it to -1.
    if (m_listTag == index)
        m_listTag = -1;
    else if (m_listTag > index)
        --m_listTag;
    // The list's current row is set again from the adjusted tag.
    selectRow(m_listTag);
    updateListHeight();
    return true;
}

int XpComboBox::FindPrefix(const QString& prefix, int startAfter) const
{
    const int count = ListCount();
    if (count == 0)
        return -1;
    // The search starts just after startAfter and wraps; with 4 items and startAfter 2 the rows
    // tried are 3, 0, 1, 2. -1 or an out-of-range value starts at row 0.
    const int start = (startAfter < -1 || startAfter >= count) ? 0 : startAfter + 1;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        if (List(row).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int XpComboBox::ItemFromPoint(const QPoint& listPoint) const
{
    const QListWidgetItem* item = m_lst->itemAt(listPoint);
    // -1 when the point is on no row.
    return item ? m_lst->row(item) : -1;
}

int XpComboBox::rowHeightPx() const
{
    // The row rule is in twips; a font taller than the nominal row still gets whole rows.
    return qMax(units::twipsToPx(RowTwips), m_lst->fontMetrics().height() + 2);
}

void XpComboBox::updateListHeight()
{
    // One row per item, at least one, at most nine; the rest scroll. Counting from the items
    // (rather than adding a row per AddItem) keeps the height right after RemoveItem and Clear.
    m_listHeightTwips = qBound(1, ListCount(), VisibleRows) * RowTwips;
    // An open list is resized and moved at once.
    if (isListVisible())
        ShowList();
}

void XpComboBox::ShowList()
{
    // An empty list or a hidden control never opens the popup.
    if (ListCount() == 0 || !isVisible())
        return;
    const int w = m_listWidth > 0 ? units::twipsToPx(m_listWidth) : width();
    // The row count is recovered from the stored twips and multiplied by the real row height; the
    // 2 covers the frame's top and bottom pixel.
    const int h = (m_listHeightTwips / RowTwips) * rowHeightPx() + 2;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    int y = below.y();
    // If the list would pass the screen's bottom it opens above the control instead; bottom() is
    // the last pixel row, hence the + 1.
    if (const QScreen* s = screen(); s && y + h > s->geometry().bottom() + 1)
        y = mapToGlobal(QPoint(0, 0)).y() - h;
    m_pic->setGeometry(below.x(), y, w, h);
    // When already open only the geometry changes; selection and focus are left alone.
    if (!m_pic->isVisible()) {
        m_pic->show();
        selectRow(m_listTag);
        // PopupFocusReason tells the text box's FocusOut handling not to close the list.
        m_pic->setFocus(Qt::PopupFocusReason);
    }
}

void XpComboBox::HideList()
{
    if (m_pic->isVisible())
        m_pic->hide();
}

bool XpComboBox::isListVisible() const
{
    return m_pic->isVisible();
}

void XpComboBox::selectRow(int row)
{
    if (row < 0) {
        // -1 clears both the current row and the highlight.
        m_lst->setCurrentRow(-1);
        m_lst->clearSelection();
        return;
    }
    m_lst->setCurrentRow(row);
    m_lst->scrollToItem(m_lst->item(row));
}

void XpComboBox::choose(int row)
{
    // Choosing sets the tag, the highlight and the text, then closes the list.
    m_listTag = qint16(row);
    selectRow(row);
    setTextFromList(List(row));
    HideList();
}

void XpComboBox::moveSelection(int delta)
{
    const int count = ListCount();
    if (count == 0)
        return;
    // Example: from -1, Up and Down both land on row 0; with 5 items, Down from row 4 stays at 4.
    const int row = qBound(0, m_listTag + delta, count - 1);
    m_listTag = qint16(row);
    selectRow(row);
    // The text follows the moved selection even while the list is closed.
    setTextFromList(List(row));
}

void XpComboBox::applyPrefix()
{
    // A prefix that matches nothing selects nothing, so Enter keeps what was typed.
    const int row = m_typedPrefix.isEmpty() ? -1 : FindPrefix(m_typedPrefix, -1);
    // Searching from -1 finds the first matching row from the top, and the tag follows it.
    m_listTag = qint16(row);
    selectRow(row);
}

void XpComboBox::typeCharacter(char32_t codePoint)
{
    // KeyPress carries one UTF-16 unit, so a code point above the basic plane is offered as its
    // high surrogate.
    const qint16 original = codePoint <= 0xFFFF ? qint16(codePoint) : qint16(QChar::highSurrogate(codePoint));
    qint16 keyAscii = original;
    Q_EMIT KeyPress(keyAscii);
    // A receiver that sets KeyAscii to 0 drops the character.
    if (keyAscii == 0)
        return;
    const QString typed =
        keyAscii == original ? QString::fromUcs4(&codePoint, 1) : QString(QChar(char16_t(keyAscii)));
    // Locked blocks the insert, but the prefix search still runs.
    if (!m_txt->isReadOnly())
        m_txt->insert(typed);
    // LockedKb stops typing from moving the selection.
    if (!m_lockedKb) {
        m_typedPrefix += typed;
        applyPrefix();
    }
}

bool XpComboBox::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    // F4, Alt+Down and Alt+Up toggle the list.
    if (key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
        if (isListVisible())
            HideList();
        else
            ShowList();
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Up and Down move the selection whether or not the list is open.
        moveSelection(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    // Tab moves the focus; it types nothing into the box.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    const int ascii = inputcodes::keyAscii(key, event->modifiers(), event->text());
    // Keys that type nothing are left to the text box.
    if (ascii < 0)
        return false;
    if (ascii >= 32)
        return typeText(event->text());

    // Enter takes the highlighted item's text before KeyPress is raised.
    if (ascii == inputcodes::KeyReturn && m_listTag >= 0 && m_listTag < ListCount())
        setTextFromList(List(m_listTag));
    qint16 keyAscii = qint16(ascii);
    // The receiver may set KeyAscii to 0 to drop the key.
    Q_EMIT KeyPress(keyAscii);
    switch (ascii) {
    case inputcodes::KeyReturn:
        HideList();
        // Enter is consumed only when the receiver zeroed it; otherwise it goes on to the text
        // box.
        return keyAscii == 0;
    case inputcodes::KeyEscape:
        // Esc closes an open list; on a closed one it goes on to the window (a dialog's cancel).
        if (isListVisible()) {
            HideList();
            return true;
        }
        return keyAscii == 0;
    case inputcodes::KeyBack:
        if (keyAscii == 0)
            return true;
        // The last typed character leaves the prefix, both halves of a surrogate pair together,
        // and the search runs again.
        if (!m_lockedKb && !m_typedPrefix.isEmpty()) {
            const bool pair = m_typedPrefix.size() > 1 && m_typedPrefix.back().isLowSurrogate();
            m_typedPrefix.chop(pair ? 2 : 1);
            applyPrefix();
        }
        // false lets the text box delete the character itself.
        return false;
    default:
        // Other control codes are the text box's shortcuts (copy, paste, select all), kept unless
        // the receiver dropped the key.
        return keyAscii == 0;
    }
}

bool XpComboBox::typeText(const QString& text)
{
    // Every code point is checked before any is typed, so such a text is never typed in part.
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        // A text that mixes in control characters is left to the text box.
        if (cp < 32 || cp == 127)
            return false;
    }
    for (uint cp : codePoints)
        typeCharacter(char32_t(cp));
    return true;
}

bool XpComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txt) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // While a key is being forwarded from the popup, the text box handles it itself
            // instead of going through handleKey again.
            return !m_forwardingKey && handleKey(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonDblClick:
            // The double click is still handled by the text box after DblClick.
            Q_EMIT DblClick();
            break;
        case QEvent::FocusOut:
            // Focus moving to the popup keeps it open; any other focus loss closes it.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                HideList();
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == m_pic && (event->type() == QEvent::Hide || event->type() == QEvent::MouseButtonRelease))
        static_cast<DropButton*>(m_cmd)->release();
    if ((watched == m_lst || watched == m_pic) && event->type() == QEvent::KeyPress) {
        // While the list is open the keyboard reaches the popup; the text box's rules still apply.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Keys handleKey does not consume are sent to the text box, so editing works while the
        // list has the keyboard; the original event is always eaten.
        if (!handleKey(keyEvent)) {
            m_forwardingKey = true;
            QCoreApplication::sendEvent(m_txt, keyEvent);
            m_forwardingKey = false;
        }
        return true;
    }
    if (watched == m_lst->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left-button release on a row chooses it.
            const int row =
                mouse->button() == Qt::LeftButton ? ItemFromPoint(mouse->position().toPoint()) : -1;
            if (row >= 0)
                choose(row);
        } else if (event->type() == QEvent::MouseMove) {
            // The row under the pointer is highlighted as it passes, like any drop-down list.
            const int row = ItemFromPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (row >= 0)
                m_lst->setCurrentRow(row);
        }
    }
    return false;
}

void XpComboBox::ReadProperties(const PropertyBag& bag)
{
    setText(bag.ReadProperty(QStringLiteral("Text"), QString()).toString());
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), units::SysWindow).toUInt();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), 0).toUInt();
    applyColors();
    // An invalid saved index falls back to -1, which keeps the text read above.
    if (!setListIndex(bag.ReadProperty(QStringLiteral("ListIndex"), -1).toInt()))
        setListIndex(-1);
    setLocked(bag.ReadProperty(QStringLiteral("Locked"), false).toBool());
    m_lockedKb = bag.ReadProperty(QStringLiteral("LockedKb"), false).toBool();
    // Echo defaults on, which allows items that start like existing ones.
    m_echo = bag.ReadProperty(QStringLiteral("Echo"), true).toBool();
    setListWidth(bag.ReadProperty(QStringLiteral("ListWidth"), 0).toInt());
}

void XpComboBox::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Text"), text(), QString());
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, units::SysWindow);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, 0);
    bag.WriteProperty(QStringLiteral("ListIndex"), m_listTag, qint16(-1));
    bag.WriteProperty(QStringLiteral("Locked"), m_locked, false);
    bag.WriteProperty(QStringLiteral("LockedKb"), m_lockedKb, false);
    bag.WriteProperty(QStringLiteral("Echo"), m_echo, true);
    // ListWidth is saved as a 16-bit number, so it is clamped to 0..32767 first.
    bag.WriteProperty(QStringLiteral("ListWidth"), qint16(qBound(0, m_listWidth, 32767)), qint16(0));
}

QSize XpComboBox::sizeHint() const
{
    return {120, m_txt->sizeHint().height() + 4};
}

QSize XpComboBox::minimumSizeHint() const
{
    // Room for the button plus 24 pixels of text.
    return {units::twipsToPx(ButtonTwips) + 24, m_txt->minimumSizeHint().height() + 4};
}

void XpComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled control uses the palette's disabled base instead of BackColor.
    painter.fillRect(rect(), isEnabled() ? units::toQColor(m_backColor, palette())
                                         : palette().color(QPalette::Disabled, QPalette::Base));
    const QColor border = isEnabled() ? BorderColor : palette().color(QPalette::Disabled, QPalette::Mid);
    const qreal w = width();
    const qreal h = height();
    // A one-pixel border on all four sides.
    painter.fillRect(QRectF(0, 0, w, 1), border);
    painter.fillRect(QRectF(0, h - 1, w, 1), border);
    painter.fillRect(QRectF(0, 0, 1, h), border);
    painter.fillRect(QRectF(w - 1, 0, 1, h), border);
}

void XpComboBox::resizeEvent(QResizeEvent*)
{
    const int button = units::twipsToPx(ButtonTwips);
    const int inner = qMax(0, height() - 2);
    // The button sits inside the right border, the text box between the left padding and the
    // button, and neither width goes below zero.
    m_cmd->setGeometry(width() - 1 - button, 1, button, inner);
    m_txt->setGeometry(1 + TextPaddingPx, 1, qMax(0, width() - 2 - button - TextPaddingPx), inner);
    if (isListVisible())
        ShowList();
}

void XpComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabling closes an open list.
        if (!isEnabled())
            HideList();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        applyColors();
    } else if (event->type() == QEvent::FontChange) {
        // The list lives in a separate popup window, which does not inherit the control's font, so
        // it is set here.
        m_lst->setFont(font());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void XpComboBox::hideEvent(QHideEvent* event)
{
    // Hiding the control also closes its list.
    HideList();
    QWidget::hideEvent(event);
}
