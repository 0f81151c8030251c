// SPDX-License-Identifier: MIT
// The one place where twips and &HBBGGRR colours become Qt pixels and colours.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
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

// A rectangle in twips as logical pixels; each edge is rounded, so rectangles that touch in twips
// still touch in pixels.
inline QRect twipsToPx(const QRect& twips)
{
    auto px = [](int t) {
        return static_cast<int>(t >= 0 ? (t + TwipsPerPixel / 2) / TwipsPerPixel
                                       : -((-t + TwipsPerPixel / 2) / TwipsPerPixel));
    };
    const int left = px(twips.left());
    const int top = px(twips.top());
    return QRect(left, top, px(twips.left() + twips.width()) - left, px(twips.top() + twips.height()) - top);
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
