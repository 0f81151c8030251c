// SPDX-License-Identifier: MIT
// The check box's images: one strip of 12 square cells, four looks (normal, hover, pressed,
// disabled) for each of the three values (unchecked, checked, greyed). Cell = 4 × value + look.
#pragma once

#include <QPixmap>

namespace boxstrip {

inline constexpr int CellCount = 12;
inline constexpr int CellTwips = 195;
inline constexpr int CellPx = CellTwips / 15;

enum Look { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

inline int cellIndex(int value, int look)
{
    return 4 * value + look;
}

// The whole strip, CellCount cells side by side, drawn for the given device pixel ratio and cached.
QPixmap strip(qreal devicePixelRatio);

// One cell cut from the strip; a null pixmap for an index outside the strip.
QPixmap cell(int index, qreal devicePixelRatio);

} // namespace boxstrip
