// SPDX-License-Identifier: MIT
#include <QImage>
#include <gtest/gtest.h>

#include "controls/BoxStrip.h"

TEST(BoxStrip, TwelveDistinctCellsAtEveryScale)
{
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QList<QImage> cells;
        for (int i = 0; i < boxstrip::CellCount; ++i) {
            const QPixmap cell = boxstrip::cell(i, dpr);
            ASSERT_FALSE(cell.isNull());
            // Each cell is 13 by 13 logical pixels, so at dpr 2.0 the pixmap holds 26 by 26 device
            // pixels.
            EXPECT_EQ(cell.deviceIndependentSize().toSize(), QSize(13, 13));
            EXPECT_EQ(cell.size(), QSize(13, 13) * dpr);
            cells << cell.toImage();
        }
        // Every pair is compared once: a later cell that repeats an earlier one fails with both
        // indices named.
        for (int a = 0; a < cells.size(); ++a)
            for (int b = a + 1; b < cells.size(); ++b)
                EXPECT_NE(cells[a], cells[b]) << "cells " << a << " and " << b << " look the same";
    }
    // Indices 12 and -1 lie outside the strip and must give a null pixmap rather than a cell.
    EXPECT_TRUE(boxstrip::cell(12, 1.0).isNull());
    EXPECT_TRUE(boxstrip::cell(-1, 1.0).isNull());
}
