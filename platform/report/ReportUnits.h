// SPDX-License-Identifier: MIT
// Report geometry is kept in units of 1/1200 inch: fine enough for print, and independent of
// the screen, so the page breaks are the same wherever the pages are drawn.
#pragma once

#include <QSizeF>

namespace report {

inline constexpr double UnitsPerInch = 1200.0;
// A formatted document is laid out as on a screen of this resolution, wherever it is drawn.
inline constexpr double DocumentDpi = 96.0;

inline constexpr double fromTwips(double twips)
{
    return twips * UnitsPerInch / 1440.0;
}

inline constexpr double fromMillimetres(double mm)
{
    return mm * UnitsPerInch / 25.4;
}

// A4, portrait.
inline QSizeF A4()
{
    return {fromMillimetres(210), fromMillimetres(297)};
}

} // namespace report
