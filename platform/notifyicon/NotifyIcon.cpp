// SPDX-License-Identifier: MIT
#include "platform/notifyicon/NotifyIcon.h"

#include <QApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtEndian>

#include <functional>

#include "platform/notifyicon/AnsiText.h"

Q_LOGGING_CATEGORY(lcNotifyIcon, "scrivora.notifyicon", QtInfoMsg)

namespace notifyicon {

namespace record {

quint32 readU32(const QByteArray& record, int offset)
{
    return qFromLittleEndian<quint32>(record.constData() + offset);
}

void writeU32(QByteArray& record, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, record.data() + offset);
}

} // namespace record

namespace {

std::function<bool()>& areaCheck()
{
    static std::function<bool()> check;
    return check;
}

std::function<void(quint32, const QByteArray&)>& recordTap()
{
    static std::function<void(quint32, const QByteArray&)> tap;
    return tap;
}

QHash<quint32, QIcon>& icons()
{
    static QHash<quint32, QIcon> table;
    return table;
}

// One icon in the notification area, with the state the system keeps for it.
class TrayEntry : public QObject
{
public:
    TrayEntry(windows::HWND hwnd, quint32 id) : m_hwnd(hwnd), m_id(id)
    {
        m_icon = new QSystemTrayIcon(this);
        m_balloonTimer.setSingleShot(true);
        m_retry.setInterval(RetryIntervalMs);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayEntry::onActivated);
        connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
            m_balloonTimer.stop();
            m_balloonShowing = false;
            notify(NIN_BALLOONUSERCLICK);
        });
        connect(&m_balloonTimer, &QTimer::timeout, this, [this] {
            if (!m_balloonShowing)
                return;
            m_balloonShowing = false;
            notify(NIN_BALLOONTIMEOUT);
        });
        connect(&m_retry, &QTimer::timeout, this, &TrayEntry::showWhenPossible);
    }

    QSystemTrayIcon* icon() const { return m_icon; }

    void apply(const QByteArray& rec)
    {
        const quint32 flags = record::readU32(rec, record::Flags);
        if (flags & NIF_MESSAGE)
            m_callback = record::readU32(rec, record::CallbackMessage);
        if (flags & NIF_ICON)
            m_icon->setIcon(IconFromHandle(record::readU32(rec, record::Icon)));
        // An icon without a picture would take no room at all; the program's own stands in.
        if (m_icon->icon().isNull())
            m_icon->setIcon(QApplication::windowIcon());
        if (flags & NIF_TIP)
            m_icon->setToolTip(ansitext::fromField(rec.constData() + record::Tip, record::TipSize));
        if (flags & NIF_INFO)
            showBalloon(rec);
    }

    void showWhenPossible()
    {
        qCDebug(lcNotifyIcon) << "notification area exists:" << notificationAreaExists();
        if (!notificationAreaExists()) {
            // No notification area (a bare X server, some desktops): the program goes on without
            // the icon and adds it once an area appears.
            if (!m_retry.isActive())
                m_retry.start();
            return;
        }
        m_retry.stop();
        m_icon->show();
        if (!m_pendingBalloon.isEmpty())
            showBalloon(std::exchange(m_pendingBalloon, {}));
    }

    // Before the icon goes: a balloon still showing is reported hidden, and nothing is
    // reported after. The icon itself goes once control is back in the event loop, since this
    // may run inside the icon's own mouse handling.
    void remove()
    {
        m_retry.stop();
        m_balloonTimer.stop();
        if (m_balloonShowing) {
            m_balloonShowing = false;
            notify(NIN_BALLOONHIDE);
        }
        m_callback = 0;
        deleteLater();
    }

private:
    void showBalloon(const QByteArray& rec)
    {
        const QString text = ansitext::fromField(rec.constData() + record::Info, record::InfoSize);
        if (text.isEmpty()) {
            // An empty balloon text takes a showing balloon away.
            if (m_balloonShowing) {
                m_balloonShowing = false;
                m_balloonTimer.stop();
                postNotify(NIN_BALLOONHIDE);
            }
            return;
        }
        if (!m_icon->isVisible()) {
            m_pendingBalloon = rec;
            return;
        }
        const QString title = ansitext::fromField(rec.constData() + record::InfoTitle, record::InfoTitleSize);
        const quint32 timeout = record::readU32(rec, record::TimeoutOrVersion);
        QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
        switch (record::readU32(rec, record::InfoFlags) & 0x0F) {
        case NIIF_INFO:
            kind = QSystemTrayIcon::Information;
            break;
        case NIIF_WARNING:
            kind = QSystemTrayIcon::Warning;
            break;
        case NIIF_ERROR:
            kind = QSystemTrayIcon::Critical;
            break;
        default:
            break;
        }
        const int msecs = int(qMin<quint32>(timeout, quint32(INT_MAX)));
        m_icon->showMessage(title, text, kind, msecs);
        m_balloonShowing = true;
        m_balloonTimer.start(msecs);
        // The system reports the balloon once it is up, not from inside the call that asked.
        postNotify(NIN_BALLOONSHOW);
    }

    void onActivated(QSystemTrayIcon::ActivationReason reason)
    {
        // Qt reports activations, not each button edge; each becomes the sequence the system
        // sends: the pointer arrives, then down and up (a double-click replaces the second down).
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            notifyAll({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
            break;
        case QSystemTrayIcon::DoubleClick:
            notifyAll({WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
            break;
        case QSystemTrayIcon::Context:
            notifyAll({WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP});
            break;
        case QSystemTrayIcon::MiddleClick:
            notifyAll({WM_MOUSEMOVE, WM_MBUTTONDOWN, WM_MBUTTONUP});
            break;
        default:
            break;
        }
    }

    void notifyAll(std::initializer_list<quint32> codes)
    {
        QPointer<TrayEntry> alive(this);
        for (quint32 code : codes) {
            if (!alive)
                return; // a handler removed the icon
            notify(code);
        }
    }

    void notify(quint32 code)
    {
        if (m_callback != 0)
            windows::SendMessage(m_hwnd, m_callback, m_id, qintptr(code));
    }

    void postNotify(quint32 code)
    {
        QTimer::singleShot(0, this, [this, code] { notify(code); });
    }

    windows::HWND m_hwnd;
    quint32 m_id;
    quint32 m_callback = 0;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer m_balloonTimer;
    QTimer m_retry;
    bool m_balloonShowing = false;
    QByteArray m_pendingBalloon;
};

QHash<quint64, TrayEntry*>& entries()
{
    static QHash<quint64, TrayEntry*> table;
    return table;
}

quint64 keyOf(windows::HWND hwnd, quint32 id)
{
    return (quint64(hwnd) << 32) | id;
}

} // namespace

quint32 IconHandle(const QIcon& icon)
{
    if (icon.isNull())
        return 0;
    // The cache key names the picture; handles are small numbers kept for the process's life.
    const qint64 key = icon.cacheKey();
    for (auto it = icons().cbegin(); it != icons().cend(); ++it)
        if (it->cacheKey() == key)
            return it.key();
    const quint32 handle = quint32(0x20000 + icons().size() * 4);
    icons().insert(handle, icon);
    return handle;
}

QIcon IconFromHandle(quint32 handle)
{
    return icons().value(handle);
}

bool Shell_NotifyIcon(quint32 operation, const QByteArray& rec)
{
    if (recordTap())
        recordTap()(operation, rec);
    if (rec.size() < record::Size || record::readU32(rec, record::CbSize) != quint32(record::Size))
        return false;
    const windows::HWND hwnd = record::readU32(rec, record::Wnd);
    const quint32 id = record::readU32(rec, record::Id);
    const quint64 key = keyOf(hwnd, id);
    TrayEntry* entry = entries().value(key);
    switch (operation) {
    case NIM_ADD:
        if (entry || !windows::IsWindow(hwnd))
            return false;
        entry = new TrayEntry(hwnd, id);
        entries().insert(key, entry);
        entry->apply(rec);
        entry->showWhenPossible();
        return true;
    case NIM_MODIFY:
        if (!entry)
            return false;
        entry->apply(rec);
        return true;
    case NIM_DELETE:
        if (!entry)
            return false;
        entries().remove(key);
        entry->remove();
        return true;
    default:
        return false;
    }
}

bool notificationAreaExists()
{
    if (areaCheck())
        return areaCheck()();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QSystemTrayIcon* trayIconFor(windows::HWND hwnd, quint32 id)
{
    TrayEntry* entry = entries().value(keyOf(hwnd, id));
    return entry ? entry->icon() : nullptr;
}

void setRecordTap(std::function<void(quint32 operation, const QByteArray& record)> tap)
{
    recordTap() = std::move(tap);
}

void setNotificationAreaCheck(std::function<bool()> check)
{
    areaCheck() = std::move(check);
}

} // namespace notifyicon
