// SPDX-License-Identifier: MIT
// A small stand-in for the system's windows as the tray control uses them: a window is a handle
// with a window procedure (which a control may replace, keeping the previous one) and one
// user-data slot; messages sent to the handle run its procedure at once.
#pragma once

#include <QtGlobal>

#include <functional>

namespace windows {

using HWND = quint32;
using WindowProc = std::function<qintptr(HWND hwnd, quint32 message, quintptr wParam, qintptr lParam)>;

// A new window whose procedure does nothing and answers 0.
HWND CreateWindow();
void DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// Installs a procedure and answers the one it replaces (empty for an unknown window).
WindowProc SetWindowProc(HWND hwnd, WindowProc proc);
void SetUserData(HWND hwnd, void* data);
void* GetUserData(HWND hwnd);

// Runs the window's procedure with the message; 0 for an unknown window.
qintptr SendMessage(HWND hwnd, quint32 message, quintptr wParam, qintptr lParam);
// Runs a procedure kept earlier, as the system does for a replaced one.
qintptr CallWindowProc(const WindowProc& proc, HWND hwnd, quint32 message, quintptr wParam, qintptr lParam);

} // namespace windows
