// SPDX-License-Identifier: MIT
#include "platform/notifyicon/Windows.h"

#include <QHash>

namespace windows {

namespace {

// One window's state, kept in the table under its handle: the procedure that SendMessage runs and
// the one slot that SetUserData fills.
struct Window
{
    WindowProc proc;
    void* userData = nullptr;
};

// All of this runs on the user-interface thread, as windows do.
QHash<HWND, Window>& table()
{
    static QHash<HWND, Window> windows;
    return windows;
}

// Each new window takes the next number, in steps of 4 from 0x10000, so handles are nonzero and a
// destroyed window's number is not handed out again before the counter wraps.
HWND nextHandle = 0x10000;

} // namespace

HWND CreateWindow()
{
    const HWND hwnd = nextHandle;
    nextHandle += 4;
    // A new window answers 0 to every message and has no user data until a control installs its
    // own.
    table().insert(hwnd, Window{[](HWND, quint32, quintptr, qintptr) -> qintptr { return 0; }, nullptr});
    return hwnd;
}

void DestroyWindow(HWND hwnd)
{
    table().remove(hwnd);
}

bool IsWindow(HWND hwnd)
{
    return table().contains(hwnd);
}

WindowProc SetWindowProc(HWND hwnd, WindowProc proc)
{
    auto it = table().find(hwnd);
    if (it == table().end())
        return {};
    // After the swap `proc` holds the previous procedure, which the caller keeps to forward
    // messages through CallWindowProc.
    std::swap(it->proc, proc);
    return proc;
}

void SetUserData(HWND hwnd, void* data)
{
    auto it = table().find(hwnd);
    if (it != table().end())
        it->userData = data;
}

void* GetUserData(HWND hwnd)
{
    const auto it = table().constFind(hwnd);
    return it == table().constEnd() ? nullptr : it->userData;
}

qintptr SendMessage(HWND hwnd, quint32 message, quintptr wParam, qintptr lParam)
{
    const auto it = table().constFind(hwnd);
    // An unknown handle and an empty procedure both answer 0.
    if (it == table().constEnd() || !it->proc)
        return 0;
    // A copy: the procedure may replace itself while it runs.
    const WindowProc proc = it->proc;
    return proc(hwnd, message, wParam, lParam);
}

qintptr CallWindowProc(const WindowProc& proc, HWND hwnd, quint32 message, quintptr wParam, qintptr lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

} // namespace windows
