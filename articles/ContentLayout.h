// SPDX-License-Identifier: MIT
// Where the fields of the article panel FrmContent stand, and the page bar below its text, in twips
// inside the panel. Pure arithmetic, so the figures can be checked without a window.
#pragma once

#include <QRect>

namespace contentlayout {

// How much narrower than the panel the text is after a resize, and after a splitter drag.
inline constexpr int InsetAfterResize = 1230;
inline constexpr int InsetAfterDrag = 1200;
inline constexpr int TextLeft = 60;
inline constexpr int LabelWidth = 750;
inline constexpr int AuthorGap = 195;      // between the title box and the author label
inline constexpr int PageBarGap = 15;      // between the text and the page bar below it
inline constexpr int PageBarExtra = 20;    // the page bar is this much wider than the text
inline constexpr int DateRightShown = 100; // LbDateAndTime from the right edge, category pane shown
inline constexpr int DateRightHidden = 90; // the same with the pane hidden
inline constexpr int DatePairRight = 150;  // the date label and its value, as a pair, from the edge
inline constexpr int ColumnGap = 60;       // between the text and the command column
inline constexpr int ColumnWidth = 1050;   // FrmInfo: attachments and command buttons

struct Frame
{
    int width = 0;
    int height = 0;
    bool treeShown = true;
    int inset = InsetAfterResize;
    int captionHeight = 0;  // the panel's caption line
    int rowHeight = 0;      // one line of boxes
    int pageBarHeight = 0;  // FrmPage
    int dateWidth = 0;      // LbDateAndTime
    int dateLabelWidth = 0; // LbDate
};

struct Fields
{
    QRect labTitle, txtTitle, labAuthor, TxtAuthor;
    QRect labBoard, CbBoard, labClass, CbClass, LbDate, LbDateAndTime;
    QRect labDerivation, TxtDerivation, labCollection, TxtCollection;
    QRect links; // the previous and next article
    QRect txtContent;
    QRect FrmInfo;
    QRect FrmPage; // in the panel's coordinates; the page bar itself lies beside the panel
};

Fields Arrange(const Frame& frame);

} // namespace contentlayout
