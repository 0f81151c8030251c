// SPDX-License-Identifier: MIT
// Where the main window's panes stand, in twips: the category pane (header bar and tree), the
// splitter, and the right pane that holds the article list, the page bar and the article panel.
// Pure arithmetic, so the figures can be checked without a window; the window converts the result
// to its logical pixels (which already carry the screen's device pixel ratio).
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace mainlayout {

inline constexpr int TreeLeft = 20;
inline constexpr int TreeTopGap = 50;     // between the toolbar and the header bar
inline constexpr int TreeOverlap = 20;    // the tree starts this far above the header bar's bottom
inline constexpr int SplitterWidth = 50;  // Pic_SizeWE
inline constexpr int RightMargin = 80;    // between the right pane and the inner right edge
inline constexpr int BottomMargin = 60;   // below the tree and the right pane
inline constexpr int CloseFromRight = 45; // ImgCloseTree from the header bar's right end
inline constexpr int DefaultTreeWidth = 3000;
// The window is never smaller than this.
inline constexpr int MinWidth = 11250;
inline constexpr int MinHeight = 8280;
// The splitter keeps this far from the window's left edge and from its right edge.
inline constexpr int DragLeftBound = 2500;
inline constexpr int DragRightBound = 8000;
// After a drag the right pane starts this far right of the splitter, and the tree ends this far
// left of it.
inline constexpr int DragPaneGap = 20;
inline constexpr int DragTreeGap = 50;

// The window as the layout sees it; every figure in twips. Height is the inner height below the
// menu bar, toolbar included.
struct Frame
{
    int width = 0;
    int height = 0;
    int toolbarHeight = 0;
    int headerHeight = 0; // PicTree
    bool treeShown = true;
};

// Rectangles in the window's inner coordinates (origin at the toolbar's top-left corner).
struct Panes
{
    QRect PicTree;
    QRect TV1;
    QRect Pic_SizeWE;
    QRect rightPane; // Lv1 with the page bar below it; FrmContent slides over the same place
    bool treeShown = true;
};

// After a resize: the tree keeps its width and the splitter stands at its right edge. In a window
// too narrow for that width the tree gives way, down to what the splitter's bounds allow.
Panes ArrangeOnResize(const Frame& frame, int treeWidth);

// After a drag that left the splitter at `splitterLeft`.
Panes ArrangeAfterDrag(const Frame& frame, int splitterLeft);

// Where the splitter goes while the mouse drags it: `cursorX` is the cursor's screen position and
// `windowLeft` and `windowWidth` the window's outer left edge and width. Empty when the cursor is
// within the bounds' distance of either edge: the splitter stays where it is.
std::optional<int> SplitterLeftForCursor(int cursorX, int windowLeft, int windowWidth);

// The tree's width for a splitter dropped at `splitterLeft`.
inline int TreeWidthForSplitter(int splitterLeft)
{
    return splitterLeft - DragTreeGap - TreeLeft;
}

// A size no smaller than the minimum.
QSize AtLeastMinimum(const QSize& twips);

// Twips to logical pixels, rounding each edge so that neighbouring rectangles stay adjacent.
QRect ToPixels(const QRect& twips);

} // namespace mainlayout
