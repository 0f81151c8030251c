// SPDX-License-Identifier: MIT
// The save dialog's chosen filter decides the export format, so the filter the dialog reports must
// map back to its position, whether the dialog shows the pattern details or hides them.
#include "platform/dialogs/Filters.h"

#include <gtest/gtest.h>

TEST(FilterPosition, FullAndShortenedNamesMapBack)
{
    const QStringList filters =
        dialogs::toQtFilters(QStringLiteral("PDF 文档 (*.pdf)|*.pdf|Web 页 (*.htm)|*.htm|Web 档案，单一文件 "
                                            "(*.mht)|*.mht|RTF 格式 (*.rtf)|*.rtf|Text|*.txt"));
    ASSERT_EQ(filters.size(), 5);
    const struct
    {
        QString selected;
        int position;
    } cases[] = {
        {filters[1], 2},
        {QStringLiteral("Web 档案，单一文件 (*.mht)"), 3},
        {QStringLiteral("RTF 格式 (*.rtf)"), 4},
        {QStringLiteral("Text"), 5},
        {QStringLiteral("Web 页"), 0},
        {QString(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialogs::filterPosition(filters, c.selected), c.position) << c.selected.toStdString();
}
