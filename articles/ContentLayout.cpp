// SPDX-License-Identifier: MIT
#include "articles/ContentLayout.h"

#include <QtGlobal>

namespace contentlayout {

namespace {

constexpr int RowGap = 75;
constexpr int TopGap = 60;
constexpr int BottomGap = 60;
// Category boxes stay readable in a narrow panel and do not sprawl in a wide one.
constexpr int MinComboWidth = 900;
constexpr int MaxComboWidth = 3000;

QRect fromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

} // namespace

Fields Arrange(const Frame& frame)
{
    Fields f;
    const int rowStep = frame.rowHeight + RowGap;
    const int row1 = frame.captionHeight + TopGap;
    auto row = [&](int n) { return row1 + n * rowStep; };
    auto cell = [&](int left, int width, int n) {
        return QRect(left, row(n), qMax(0, width), frame.rowHeight);
    };

    const int textWidth = qMax(0, frame.width - frame.inset);
    const int textRight = TextLeft + textWidth;

    // The page bar fills the foot; the text takes what is left above it.
    const int barTop = frame.height - frame.pageBarHeight;
    f.FrmPage = QRect(TextLeft, barTop, textWidth + PageBarExtra, frame.pageBarHeight);
    f.txtContent = fromEdges(TextLeft, row(4), textRight, barTop - PageBarGap);

    // Title and author: boxes of equal width, the author label a fixed step right of the title box,
    // the author box ending with the text (short of it by the odd twip that does not halve).
    const int boxLeft = TextLeft + LabelWidth;
    const int boxWidth = (textRight - boxLeft - AuthorGap - LabelWidth) / 2;
    f.labTitle = cell(TextLeft, LabelWidth, 0);
    f.txtTitle = cell(boxLeft, boxWidth, 0);
    const int authorLabel = f.txtTitle.left() + f.txtTitle.width() + AuthorGap;
    f.labAuthor = cell(authorLabel, LabelWidth, 0);
    f.TxtAuthor = cell(authorLabel + LabelWidth, boxWidth, 0);

    // Source and collector under them, both reaching as far as their column does.
    f.labDerivation = cell(TextLeft, LabelWidth, 2);
    f.TxtDerivation = cell(boxLeft, boxWidth, 2);
    f.labCollection = cell(authorLabel, LabelWidth, 2);
    f.TxtCollection = fromEdges(authorLabel + LabelWidth, row(2), textRight, row(2) + frame.rowHeight);

    // The date pair at the right end of the category row; the category boxes share what is left.
    const int dateRight = frame.width - (frame.treeShown ? DateRightShown : DateRightHidden);
    f.LbDateAndTime = cell(dateRight - frame.dateWidth, frame.dateWidth, 1);
    const int pairLeft = frame.width - DatePairRight - frame.dateWidth - frame.dateLabelWidth;
    f.LbDate = cell(pairLeft, frame.dateLabelWidth, 1);
    const int comboWidth =
        qBound(MinComboWidth, (pairLeft - AuthorGap - boxLeft - AuthorGap - LabelWidth) / 2, MaxComboWidth);
    f.labBoard = cell(TextLeft, LabelWidth, 1);
    f.CbBoard = cell(boxLeft, comboWidth, 1);
    f.labClass = cell(boxLeft + comboWidth + AuthorGap, LabelWidth, 1);
    f.CbClass = cell(f.labClass.left() + LabelWidth, comboWidth, 1);

    f.links = cell(TextLeft, textWidth, 3);

    // The attachments and the command buttons along the right side.
    f.FrmInfo = fromEdges(textRight + ColumnGap, f.txtContent.top(), textRight + ColumnGap + ColumnWidth,
                          frame.height - BottomGap);
    return f;
}

} // namespace contentlayout
