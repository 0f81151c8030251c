// SPDX-License-Identifier: MIT
// SysTray: an invisible control that puts an icon into the desktop's notification area, shows
// the icon's tooltip or a balloon tip, and reports mouse and balloon activity on the icon.
#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

#include "platform/notifyicon/Windows.h"

class PropertyBag;
class QDialog;

namespace traylum32 {

inline constexpr char ClassName[] = "SysTray";
inline constexpr char ClassId[] = "{A2E5FA36-65DE-4429-B637-F89AB8DE6355}";
inline constexpr char ProgId[] = "Traylum32.SysTray";
inline constexpr char DefaultInterface[] = "_SysTray";
inline constexpr char DefaultInterfaceId[] = "{0444E0C9-E7BF-4E43-8076-535EF6D509C8}";
inline constexpr char EventInterface[] = "__SysTray";
inline constexpr char EventInterfaceId[] = "{8CE1F1E8-25A6-4890-845B-9741D36A37BF}";

// Dispatch identifiers the control's members keep: the standard text and about-box ones.
inline constexpr qint32 DispIdTrayToolTip = -517;
inline constexpr qint32 DispIdShowAbout = -552;

// The message the icon's activity arrives with.
inline constexpr quint32 CallbackMessage = 0x401;
// The control's size in the host's units (twips), whatever the host asks.
inline constexpr int SizeTwips = 510;

} // namespace traylum32

class Q_DECL_EXPORT SysTray : public QWidget
{
    Q_OBJECT

public:
    // Balloon icon kinds.
    enum IconTypes : qint32 { ICON_NONE = 0, ICON_INFO = 1, ICON_WARNING = 2, ICON_ERROR = 3 };

    explicit SysTray(QWidget* parent = nullptr);
    ~SysTray() override;

    // Shows the control's about box modally.
    void ShowAbout();

    bool InTray() const { return m_inTray; }
    void setInTray(bool inTray);
    QString TrayToolTip() const { return m_trayToolTip; }
    void setTrayToolTip(const QString& text);
    bool TipBleb() const { return m_tipBleb; }
    void setTipBleb(bool bleb);
    QString TipTitle() const { return m_tipTitle; }
    void setTipTitle(const QString& title);
    IconTypes TipIcon() const { return m_tipIcon; }
    void setTipIcon(IconTypes icon);
    qint32 TipTimeOut() const { return m_tipTimeOut; }
    void setTipTimeOut(qint32 milliseconds);
    QIcon TrayIcon() const { return m_trayIcon; }
    // Takes a picture only when it is an icon (a non-null QIcon); any other picture is ignored.
    void setTrayIcon(const QVariant& picture);

    // In balloon mode shows the balloon again, unless one is showing.
    void ShowBlebTipInfo();

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // False while a form designer hosts the control: InTray is then only stored.
    bool userMode() const { return m_userMode; }
    void setUserMode(bool userMode) { m_userMode = userMode; }

    // The control's window, to which the icon's activity is sent.
    windows::HWND hWnd() const { return m_hWnd; }
    bool iconAdded() const { return m_iconAdded; }
    bool balloonShowing() const { return m_balloonShowing; }

    // The notify-icon record for the current values; the balloon flags are set when asked.
    QByteArray notifyRecord(bool showBalloon) const;

    // Replaces running the about box modally; for tests. An empty function restores it.
    static void setModalHook(std::function<void(QDialog&)> hook);

Q_SIGNALS:
    void MouseMove(qint32& Id, qint32& x, qint32& Y);
    void MouseDown(qint16& Button, qint32& Id, qint32& x, qint32& Y);
    void MouseUp(qint16& Button, qint32& Id, qint32& x, qint32& Y);
    void MouseDblClick(qint16& Button, qint32& Id, qint32& x, qint32& Y);
    void BlebTipShow();
    void BlebTipHide();
    void BlebTipClick();
    // A persisted property changed (the name it is saved under).
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static qintptr trayCallback(windows::HWND hwnd, quint32 message, quintptr wParam, qintptr lParam);
    void dispatch(quint32 code);
    void updateIcon(bool showBalloon = false);
    // Shows a changed property on the icon and tells the container which one changed.
    void iconPropertyChanged(const QString& name);
    void raiseMouse(quint32 code);

    windows::HWND m_hWnd = 0;
    bool m_inTray = false;
    QString m_trayToolTip;
    QIcon m_trayIcon; // also the control's own picture, the default when loading
    bool m_tipBleb = false;
    QString m_tipTitle;
    IconTypes m_tipIcon = ICON_NONE;
    qint32 m_tipTimeOut = 10000;
    bool m_userMode = true;
    bool m_iconAdded = false;
    bool m_balloonShowing = false;
};
