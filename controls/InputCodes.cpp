// SPDX-License-Identifier: MIT
#include "controls/InputCodes.h"

#include <QList>

namespace inputcodes {

// Each Qt button sets its own bit and any other button is ignored; Left with Middle held gives 1 |
// 4 = 5.
qint16 mouseButtons(Qt::MouseButtons buttons)
{
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= LeftButton;
    if (buttons & Qt::RightButton)
        code |= RightButton;
    if (buttons & Qt::MiddleButton)
        code |= MiddleButton;
    return code;
}

// Only Shift, Ctrl and Alt count; Ctrl with Alt gives 2 | 4 = 6, and Meta alone gives 0.
qint16 shiftState(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        code |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        code |= AltMask;
    return code;
}

qint16 keyCode(int qtKey)
{
    // Letters, digits and the space bar share their codes with Qt.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
        qtKey == Qt::Key_Space)
        return qint16(qtKey);
    // Qt's function keys are consecutive, so F1 gives 112 and F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16)
        return qint16(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return KeyBack;
    case Qt::Key_Tab:
    // Backtab is how Qt reports Shift+Tab, and it gets the same code as Tab.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyReturn;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // Any key not listed here, punctuation included, has no code and gives 0.
    default:
        return 0;
    }
}

int keyAscii(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return KeyBack;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyReturn;
    case Qt::Key_Escape:
        return KeyEscape;
    default:
        break;
    }
    // Ctrl with a letter gives 1..26 and with [ \ ] ^ _ gives 27..31, whatever text the window
    // system attached to the event (some send the control character, some the letter).
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        // Key_A is 65, so Ctrl+A gives 1 and Ctrl+Z gives 26; Ctrl together with Alt skips this
        // and is left to the attached text.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return qtKey - Qt::Key_A + 1;
        // Key_At itself is excluded: Ctrl+[ gives 0x5B - 0x40 = 27 and Ctrl+_ gives 0x5F - 0x40 =
        // 31.
        if (qtKey > Qt::Key_At && qtKey <= Qt::Key_Underscore)
            return qtKey - Qt::Key_At;
    }
    // Keys that carry no text, such as arrows, function keys or bare modifiers, end here.
    if (text.isEmpty())
        return -1;
    const char32_t cp = text.toUcs4().value(0);
    // Delete and similar keys send DEL (127) as text on some systems: it types nothing.
    if (cp == 127)
        return -1;
    // Only the first code point counts; one above the basic plane is answered as its high
    // surrogate, since a single UTF-16 unit is returned.
    return cp <= 0xFFFF ? int(cp) : int(QChar::highSurrogate(cp));
}

} // namespace inputcodes
