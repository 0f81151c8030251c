// SPDX-License-Identifier: MIT
// The one place where twips and &HBBGGRR colours become Qt pixels and colours.
#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

namespace units {

inline constexpr int TwipsPerPixel = 15;

inline int twipsToPx(int twips)
{
    return twips / TwipsPerPixel;
}

inline int pxToTwips(int px)
{
    return px * TwipsPerPixel;
}

// System colours carry the high bit; they name palette roles instead of fixed colours.
inline constexpr quint32 SysButtonFace = 0x8000000F;
inline constexpr quint32 SysButtonText = 0x80000012;
inline constexpr quint32 SysWindow = 0x80000005;

// Converts an &HBBGGRR value (or one of the system colours above) to a QColor.
QColor toQColor(quint32 bgr, const QPalette& palette = QPalette());

// Converts a QColor to &HBBGGRR.
quint32 toBgr(const QColor& color);

} // namespace units
