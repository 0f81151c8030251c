// SPDX-License-Identifier: MIT
// The notification-area icon as the system offers it: a 488-byte notify-icon record handed to
// Shell_NotifyIcon with add, modify or delete. Underneath, each icon is a QSystemTrayIcon; what the
// user does with it comes back to the record's window as its callback message, carrying the
// mouse and balloon codes in the last parameter.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "platform/notifyicon/Windows.h"

class QSystemTrayIcon;

namespace notifyicon {

// Operations.
inline constexpr quint32 NIM_ADD = 0;
inline constexpr quint32 NIM_MODIFY = 1;
inline constexpr quint32 NIM_DELETE = 2;

// Flags: which fields of the record are valid.
inline constexpr quint32 NIF_MESSAGE = 1;
inline constexpr quint32 NIF_ICON = 2;
inline constexpr quint32 NIF_TIP = 4;
inline constexpr quint32 NIF_STATE = 8;
inline constexpr quint32 NIF_INFO = 16;

// Balloon icon kinds.
inline constexpr quint32 NIIF_NONE = 0;
inline constexpr quint32 NIIF_INFO = 1;
inline constexpr quint32 NIIF_WARNING = 2;
inline constexpr quint32 NIIF_ERROR = 3;

// Codes carried by the callback message.
inline constexpr quint32 WM_MOUSEMOVE = 512;
inline constexpr quint32 WM_LBUTTONDOWN = 513;
inline constexpr quint32 WM_LBUTTONUP = 514;
inline constexpr quint32 WM_LBUTTONDBLCLK = 515;
inline constexpr quint32 WM_RBUTTONDOWN = 516;
inline constexpr quint32 WM_RBUTTONUP = 517;
inline constexpr quint32 WM_RBUTTONDBLCLK = 518;
inline constexpr quint32 WM_MBUTTONDOWN = 519;
inline constexpr quint32 WM_MBUTTONUP = 520;
inline constexpr quint32 WM_MBUTTONDBLCLK = 521;
inline constexpr quint32 NIN_BALLOONSHOW = 1026;
inline constexpr quint32 NIN_BALLOONHIDE = 1027;
inline constexpr quint32 NIN_BALLOONTIMEOUT = 1028;
inline constexpr quint32 NIN_BALLOONUSERCLICK = 1029;

// The record: offsets and sizes of its fields, all little-endian.
namespace record {
inline constexpr int Size = 488;
inline constexpr int CbSize = 0;
inline constexpr int Wnd = 4;
inline constexpr int Id = 8;
inline constexpr int Flags = 12;
inline constexpr int CallbackMessage = 16;
inline constexpr int Icon = 20;
inline constexpr int Tip = 24;
inline constexpr int TipSize = 128;
inline constexpr int State = 152;
inline constexpr int StateMask = 156;
inline constexpr int Info = 160;
inline constexpr int InfoSize = 256;
inline constexpr int TimeoutOrVersion = 416;
inline constexpr int InfoTitle = 420;
inline constexpr int InfoTitleSize = 64;
inline constexpr int InfoFlags = 484;

quint32 readU32(const QByteArray& record, int offset);
void writeU32(QByteArray& record, int offset, quint32 value);
} // namespace record

// A handle for an icon picture, to put in the record's icon field; 0 for a null icon. The same
// picture keeps its handle.
quint32 IconHandle(const QIcon& icon);
QIcon IconFromHandle(quint32 handle);

// Adds, modifies or deletes the icon that the record's window and identifier name. Answers false
// for a malformed record, an add of an icon already there, or a modify or delete of one that is not.
bool Shell_NotifyIcon(quint32 operation, const QByteArray& record);

// Whether the desktop has a notification area now. An icon added without one is shown as soon as
// one appears (checked every few seconds).
bool notificationAreaExists();

// The tray icon that stands for the record's icon, or null; for tests that act as the desktop.
QSystemTrayIcon* trayIconFor(windows::HWND hwnd, quint32 id);
// Replaces the answer of notificationAreaExists; for tests. An empty function restores it.
void setNotificationAreaCheck(std::function<bool()> check);
// Sees every record handed to Shell_NotifyIcon, before it is acted on; for tests. An empty
// function removes it.
void setRecordTap(std::function<void(quint32 operation, const QByteArray& record)> tap);
// How often an icon waiting for a notification area looks again, in milliseconds.
inline constexpr int RetryIntervalMs = 3000;

} // namespace notifyicon
