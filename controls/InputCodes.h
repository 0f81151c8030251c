// SPDX-License-Identifier: MIT
// Qt input translated to the codes that the controls' events carry: mouse-button and shift masks,
// key codes, and positions in twips (the controls' scale units).
#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>

namespace inputcodes {

inline constexpr qint16 LeftButton = 1;
inline constexpr qint16 RightButton = 2;
inline constexpr qint16 MiddleButton = 4;

inline constexpr qint16 ShiftMask = 1;
inline constexpr qint16 CtrlMask = 2;
inline constexpr qint16 AltMask = 4;

inline constexpr qint16 KeyBack = 8;
inline constexpr qint16 KeyReturn = 13;
inline constexpr qint16 KeySpace = 32;
inline constexpr qint16 KeyUp = 38;
inline constexpr qint16 KeyDown = 40;

qint16 mouseButtons(Qt::MouseButtons buttons);
qint16 shiftState(Qt::KeyboardModifiers modifiers);
// The key code of a Qt key; 0 for keys that have none.
qint16 keyCode(int qtKey);
inline constexpr qint16 KeyEscape = 27;
// The character code a key press produces (the KeyAscii of a key-press event): control codes for
// Backspace, Tab, Enter, Esc and Ctrl with a letter or one of [\]^_, otherwise the typed
// character. Keys that type nothing (arrows, function keys, bare modifiers) give -1.
int keyAscii(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

inline float pxToTwips(qreal px)
{
    return float(px * 15.0);
}

} // namespace inputcodes
