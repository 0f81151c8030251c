// SPDX-License-Identifier: MIT
#include "tray/SysTray.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>

#include "controls/PropertyBag.h"
#include "platform/notifyicon/AnsiText.h"
#include "platform/notifyicon/NotifyIcon.h"
#include "platform/ui/Units.h"
#include "tray/TrayAbout.h"

// The default level is info, so the qCDebug line in dispatch stays off unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcTray, "scrivora.tray", QtInfoMsg)

namespace {

const QString DefaultToolTip = QStringLiteral("Tavix 托盘控件");
constexpr qint32 DefaultTimeOut = 10000;

// The window procedure the control's window had before the icon was added. One per process, so
// only one control may be in the tray at a time.
windows::WindowProc previousWindowProc;

// One hook for the whole process, shared by every control.
std::function<void(QDialog&)>& modalHook()
{
    static std::function<void(QDialog&)> hook;
    return hook;
}

// The control's own picture: a small tray glyph, drawn once.
QIcon ownPicture()
{
    // Built once, on first use, at 16, 24, 32 and 48 pixels: a blue rounded square with a white T
    // measured in eighths of the side. At 16 pixels the bar spans x 4 to 12, y 4 to 6, and the
    // stem x 7 to 9, y 4 to 13.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 24, 32, 48}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x1E, 0x6F, 0xC8));
            painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
            painter.setBrush(Qt::white);
            const qreal u = size / 8.0;
            painter.drawRect(QRectF(2 * u, 2 * u, 4 * u, u));
            painter.drawRect(QRectF(3.5 * u, 2 * u, u, 4.5 * u));
            painter.end();
            result.addPixmap(pixmap);
        }
        return result;
    }();
    return icon;
}

} // namespace

SysTray::SysTray(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SysTray1"));
    // Invisible at run time: the control is only a place for the icon's window and events.
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
    // The size is fixed in twips converted to pixels; resizeEvent puts it back if anything resizes
    // the control.
    setFixedSize(units::twipsToPx(traylum32::SizeTwips), units::twipsToPx(traylum32::SizeTwips));
    // Created here and destroyed in the destructor; every record sent to the notification area
    // names this window.
    m_hWnd = windows::CreateWindow();
    m_tipTimeOut = DefaultTimeOut;
    // A new control: the default tip and the control's own picture.
    m_trayToolTip = DefaultToolTip;
    m_trayIcon = ownPicture();
}

SysTray::~SysTray()
{
    // The icon is removed before its window is destroyed, because the removal record names that
    // window.
    if (m_inTray)
        setInTray(false);
    windows::DestroyWindow(m_hWnd);
}

void SysTray::setModalHook(std::function<void(QDialog&)> hook)
{
    modalHook() = std::move(hook);
}

// When a hook is set, it receives the dialog and exec() is not called. The dialog is destroyed
// when this method returns either way.
void SysTray::ShowAbout()
{
    TrayAbout about(window());
    if (modalHook())
        modalHook()(about);
    else
        about.exec();
}

void SysTray::setInTray(bool inTray)
{
    // Setting the current value again does nothing and emits no signal.
    if (inTray == m_inTray)
        return;
    if (inTray) {
        // Only in user mode is an icon added. Otherwise just the property changes and m_iconAdded
        // stays false, so a later removal does nothing.
        if (m_userMode) {
            // The window procedure is swapped and the control pointer stored before the add, so a
            // message that arrives right after it already reaches trayCallback and finds the
            // control.
            previousWindowProc = windows::SetWindowProc(m_hWnd, &SysTray::trayCallback);
            windows::SetUserData(m_hWnd, this);
            // A failed add still counts as added, so that the removal is tried at the end.
            if (!notifyicon::Shell_NotifyIcon(notifyicon::NIM_ADD, notifyRecord(m_tipBleb)))
                qCWarning(lcTray) << "the notification area refused the icon";
            m_iconAdded = true;
        }
    } else if (m_iconAdded) {
        // The zero-filled record carries only its size and window; its id stays 0, the same value
        // notifyRecord writes.
        QByteArray record(notifyicon::record::Size, '\0');
        notifyicon::record::writeU32(record, notifyicon::record::CbSize, notifyicon::record::Size);
        notifyicon::record::writeU32(record, notifyicon::record::Wnd, m_hWnd);
        notifyicon::Shell_NotifyIcon(notifyicon::NIM_DELETE, record);
        // The icon is deleted before the old procedure comes back, and the kept procedure is
        // cleared so that a later add stores a fresh one.
        windows::SetWindowProc(m_hWnd, std::exchange(previousWindowProc, {}));
        windows::SetUserData(m_hWnd, nullptr);
        m_iconAdded = false;
    }
    m_inTray = inTray;
    // Emitted also when not in user mode, since the property itself changed.
    Q_EMIT PropertyChanged(QStringLiteral("InTray"));
}

void SysTray::setTrayToolTip(const QString& text)
{
    m_trayToolTip = text;
    iconPropertyChanged(QStringLiteral("TrayToolTip"));
}

void SysTray::setTipBleb(bool bleb)
{
    m_tipBleb = bleb;
    // ShowBlebTipInfo runs whether balloons were turned on or off. In the tray with no balloon up,
    // it rewrites the icon record, which shows a balloon only when balloons are on and the tip
    // text is not empty.
    ShowBlebTipInfo();
    Q_EMIT PropertyChanged(QStringLiteral("TipBleb"));
}

void SysTray::setTipTitle(const QString& title)
{
    m_tipTitle = title;
    iconPropertyChanged(QStringLiteral("TipTitle"));
}

void SysTray::setTipIcon(IconTypes icon)
{
    m_tipIcon = icon;
    iconPropertyChanged(QStringLiteral("TipIcon"));
}

void SysTray::setTipTimeOut(qint32 milliseconds)
{
    m_tipTimeOut = milliseconds;
    iconPropertyChanged(QStringLiteral("TipTimeOut"));
}

void SysTray::setTrayIcon(const QVariant& picture)
{
    // Anything but a non-null QIcon is ignored, with no update and no signal.
    if (picture.metaType() != QMetaType::fromType<QIcon>())
        return;
    const QIcon icon = picture.value<QIcon>();
    if (icon.isNull())
        return;
    m_trayIcon = icon;
    iconPropertyChanged(QStringLiteral("TrayIcon"));
}

void SysTray::iconPropertyChanged(const QString& name)
{
    updateIcon();
    Q_EMIT PropertyChanged(name);
}

void SysTray::ShowBlebTipInfo()
{
    // Skipped while a balloon is up, so repeated mouse moves do not send the balloon again.
    if (!m_balloonShowing && m_inTray)
        updateIcon(true);
}

void SysTray::updateIcon(bool showBalloon)
{
    // Nothing is sent before the icon has been added; the values are kept on the control and go
    // out with the add.
    if (m_iconAdded)
        notifyicon::Shell_NotifyIcon(notifyicon::NIM_MODIFY, notifyRecord(showBalloon));
}

QByteArray SysTray::notifyRecord(bool showBalloon) const
{
    using namespace notifyicon;
    // The record starts zero-filled, so every field not written here is 0.
    QByteArray rec(record::Size, '\0');
    record::writeU32(rec, record::CbSize, record::Size);
    record::writeU32(rec, record::Wnd, m_hWnd);
    record::writeU32(rec, record::Id, 0);
    // The callback message flag is always set; the icon and tip flags are set only when there is a
    // handle or text.
    quint32 flags = NIF_MESSAGE;
    const quint32 icon = IconHandle(m_trayIcon);
    if (icon != 0)
        flags |= NIF_ICON;
    if (!m_trayToolTip.isEmpty())
        flags |= NIF_TIP;
    // In balloon mode the text goes to the balloon; the state and balloon flags make it show.
    if (showBalloon && m_tipBleb && !m_trayToolTip.isEmpty())
        flags |= NIF_STATE | NIF_INFO;
    record::writeU32(rec, record::Flags, flags);
    record::writeU32(rec, record::CallbackMessage, traylum32::CallbackMessage);
    record::writeU32(rec, record::Icon, icon);
    // Without balloons the tooltip text fills the tip field. With balloons it fills the balloon
    // text, the title fills the balloon title, and the tip field stays zero. ansitext::toField
    // converts each text to its field's size.
    if (!m_tipBleb)
        rec.replace(record::Tip, record::TipSize, ansitext::toField(m_trayToolTip, record::TipSize));
    else {
        rec.replace(record::Info, record::InfoSize, ansitext::toField(m_trayToolTip, record::InfoSize));
        rec.replace(record::InfoTitle, record::InfoTitleSize,
                    ansitext::toField(m_tipTitle, record::InfoTitleSize));
    }
    // Timeout and icon type are written every time, balloon or not.
    record::writeU32(rec, record::TimeoutOrVersion, quint32(m_tipTimeOut));
    record::writeU32(rec, record::InfoFlags, quint32(m_tipIcon));
    return rec;
}

qintptr SysTray::trayCallback(windows::HWND hwnd, quint32 message, quintptr wParam, qintptr lParam)
{
    if (message == traylum32::CallbackMessage) {
        // The control is found through the window's user data, which is set when the icon is added
        // and cleared when it is removed; with none set, the message is only passed on.
        if (auto* control = static_cast<SysTray*>(windows::GetUserData(hwnd)))
            control->dispatch(quint32(lParam));
    }
    // The kept procedure may be replaced by the dispatch (the icon removed from an event).
    const windows::WindowProc previous = previousWindowProc;
    return windows::CallWindowProc(previous, hwnd, message, wParam, lParam);
}

void SysTray::raiseMouse(quint32 code)
{
    using namespace notifyicon;
    // The id is always 0, and the position is the cursor's screen position when the message is
    // handled, not when the event happened.
    qint32 id = 0;
    const QPoint pos = QCursor::pos();
    qint32 x = pos.x();
    qint32 y = pos.y();
    if (code == WM_MOUSEMOVE) {
        Q_EMIT MouseMove(id, x, y);
        return;
    }
    // Relies on the nine button codes being consecutive: left, right, then middle, each as down,
    // up, double-click. Right-button up is offset 4, which lies in 3..5, so the button is 2; 4 % 3
    // = 1 gives MouseUp.
    const quint32 offset = code - WM_LBUTTONDOWN;
    qint16 button = offset < 3 ? 1 : offset < 6 ? 2 : 4;
    switch (offset % 3) {
    case 0:
        Q_EMIT MouseDown(button, id, x, y);
        break;
    case 1:
        Q_EMIT MouseUp(button, id, x, y);
        break;
    default:
        Q_EMIT MouseDblClick(button, id, x, y);
        break;
    }
}

void SysTray::dispatch(quint32 code)
{
    using namespace notifyicon;
    qCDebug(lcTray) << "notification" << code;
    switch (code) {
    // A mouse move first offers the balloon through ShowBlebTipInfo, then raises MouseMove.
    case WM_MOUSEMOVE:
        ShowBlebTipInfo();
        raiseMouse(code);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        raiseMouse(code);
        break;
    case NIN_BALLOONSHOW:
        // Show and hide signals fire only on a change of state, so a repeated notification raises
        // nothing.
        if (!m_balloonShowing)
            Q_EMIT BlebTipShow();
        m_balloonShowing = true;
        break;
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
        if (m_balloonShowing)
            Q_EMIT BlebTipHide();
        m_balloonShowing = false;
        break;
    // A click always raises BlebTipClick and counts the balloon as gone.
    case NIN_BALLOONUSERCLICK:
        Q_EMIT BlebTipClick();
        m_balloonShowing = false;
        break;
    default:
        break;
    }
}

void SysTray::ReadProperties(const PropertyBag& bag)
{
    // InTray first: a control saved in the tray adds its icon now and the rest update it.
    setInTray(bag.ReadProperty(QStringLiteral("InTray"), false).toBool());
    // Each setter updates the icon when it is present and emits PropertyChanged, so loading raises
    // one signal per property.
    setTrayToolTip(bag.ReadProperty(QStringLiteral("TrayToolTip"), DefaultToolTip).toString());
    // A missing or null saved icon passes the current icon back in, which setTrayIcon accepts, so
    // the picture stays while the update and the signal still happen.
    const QVariant icon = bag.ReadProperty(QStringLiteral("TrayIcon"));
    // Without a saved icon the control keeps its own picture (the last icon it was given).
    setTrayIcon(icon.metaType() == QMetaType::fromType<QIcon>() && !icon.value<QIcon>().isNull()
                    ? icon
                    : QVariant::fromValue(m_trayIcon));
    // Read after the tooltip, so a balloon this may show already carries the loaded text. Title,
    // icon type and timeout come after it and update the icon again.
    setTipBleb(bag.ReadProperty(QStringLiteral("TipBleb"), false).toBool());
    setTipTitle(bag.ReadProperty(QStringLiteral("TipTitle"), QString()).toString());
    // The saved integer is cast to the icon type as it stands.
    setTipIcon(IconTypes(bag.ReadProperty(QStringLiteral("TipIcon"), 0).toInt()));
    setTipTimeOut(bag.ReadProperty(QStringLiteral("TipTimeOut"), DefaultTimeOut).toInt());
}

void SysTray::WriteProperties(PropertyBag& bag) const
{
    // Every value is written, default or not.
    bag.WriteProperty(QStringLiteral("InTray"), m_inTray);
    bag.WriteProperty(QStringLiteral("TrayToolTip"), m_trayToolTip);
    bag.WriteProperty(QStringLiteral("TrayIcon"), QVariant::fromValue(m_trayIcon));
    bag.WriteProperty(QStringLiteral("TipBleb"), m_tipBleb);
    bag.WriteProperty(QStringLiteral("TipTitle"), m_tipTitle);
    bag.WriteProperty(QStringLiteral("TipIcon"), qint32(m_tipIcon));
    bag.WriteProperty(QStringLiteral("TipTimeOut"), m_tipTimeOut);
}

void SysTray::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Any other size, whether from a layout or a caller, is put back to the fixed square.
    const int side = units::twipsToPx(traylum32::SizeTwips);
    if (size() != QSize(side, side))
        resize(side, side);
}
