// SPDX-License-Identifier: MIT
#include "platform/ui/Units.h"

#include <QGuiApplication>

namespace units {

// The system colours are matched first because the general path below keeps only the low three
// bytes. An exact match takes the palette's role; any other value drops its top byte.
QColor toQColor(quint32 bgr, const QPalette& palette)
{
    switch (bgr) {
    case SysButtonFace:
        return palette.color(QPalette::Button);
    case SysButtonText:
        return palette.color(QPalette::ButtonText);
    case SysWindow:
        return palette.color(QPalette::Base);
    default:
        break;
    }
    // The low byte is red, for example 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives
    // QColor(0, 0, 255).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 toBgr(const QColor& color)
{
    // The inverse of the general path of toQColor; alpha is not carried over.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace units
