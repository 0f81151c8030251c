// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainLayout.h"

#include "platform/ui/Units.h"

#include <QtGlobal>

namespace mainlayout {

namespace {

// A rectangle from its edges; a negative extent becomes empty rather than inverted.
QRect fromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

int paneBottom(const Frame& frame)
{
    return frame.height - BottomMargin;
}

} // namespace

Panes ArrangeOnResize(const Frame& frame, int treeWidth)
{
    Panes panes;
    panes.treeShown = frame.treeShown;
    const int top = frame.toolbarHeight + TreeTopGap;
    const int bottom = paneBottom(frame);
    // A window made narrower than the tree allows keeps the right pane as wide as a drag leaves it at
    // the least; the tree gets its width back when the window grows again.
    const int widest = frame.width - DragRightBound - SplitterWidth - 20 - DragTreeGap;
    const int narrowest = TreeWidthForSplitter(DragLeftBound - SplitterWidth - 20) + TreeLeft;
    const int treeRight = qMax(narrowest, qMin(TreeLeft + treeWidth, widest));
    panes.PicTree = fromEdges(TreeLeft, top, treeRight, top + frame.headerHeight);
    panes.TV1 = fromEdges(TreeLeft, panes.PicTree.bottom() + 1 - TreeOverlap, treeRight, bottom);
    panes.Pic_SizeWE = fromEdges(treeRight, top, treeRight + SplitterWidth, bottom);
    const int paneLeft = frame.treeShown ? treeRight + SplitterWidth : 0;
    panes.rightPane = fromEdges(paneLeft, top, frame.width - RightMargin, bottom);
    return panes;
}

Panes ArrangeAfterDrag(const Frame& frame, int splitterLeft)
{
    Panes panes = ArrangeOnResize(frame, TreeWidthForSplitter(splitterLeft));
    panes.Pic_SizeWE = QRect(splitterLeft, panes.PicTree.top(), SplitterWidth, panes.TV1.height() + 20);
    panes.rightPane.setLeft(splitterLeft + SplitterWidth + DragPaneGap);
    return panes;
}

std::optional<int> SplitterLeftForCursor(int cursorX, int windowLeft, int windowWidth)
{
    const int x = cursorX - windowLeft;
    if (x > DragLeftBound && x < windowWidth - DragRightBound)
        return x - SplitterWidth - 20;
    return std::nullopt;
}

QSize AtLeastMinimum(const QSize& twips)
{
    return QSize(qMax(twips.width(), MinWidth), qMax(twips.height(), MinHeight));
}

QRect ToPixels(const QRect& twips)
{
    return units::twipsToPx(twips);
}

} // namespace mainlayout
