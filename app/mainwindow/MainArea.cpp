// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainArea.h"

#include "articles/ArticlePane.h"
#include "articles/ContentLayout.h"
#include "categories/CategoryPane.h"
#include "platform/ui/Units.h"

#include <QMouseEvent>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pic_SizeWE"));
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(QStringLiteral("类别目录宽度"));
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    // Only a left-button press starts a drag; any other button gets QWidget's default handling and
    // leaves dragging_ as it was.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    // During a drag only the bar moves while the panes stay put until endSplitterDrag, so raising
    // it keeps the bar drawn above the panes it passes over.
    raise();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    // The position is global because MainArea measures the cursor against the window's outer
    // frame, after converting it to twips in its connection.
    if (dragging_)
        Q_EMIT dragMoved(event->globalPosition().toPoint());
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of another button, or one without a press on this bar first, ends no drag.
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    // MainArea's handler ignores this position and uses the last splitter place that
    // dragSplitterTo accepted.
    Q_EMIT dragEnded(event->globalPosition().toPoint());
}

MainArea::MainArea(CategoryPane* categories, ArticlePane* articles, QWidget* toolbar, QWidget* parent)
    : QWidget(parent), categories_(categories), articles_(articles), toolbar_(toolbar)
{
    setObjectName(QStringLiteral("MainArea"));
    // Reparenting puts both panes in this area's coordinates, the ones apply() sets their geometry
    // in.
    categories_->setParent(this);
    articles_->setParent(this);
    splitter_ = new SplitterBar(this);
    connect(splitter_, &SplitterBar::dragMoved, this,
            [this](const QPoint& pos) { dragSplitterTo(units::pxToTwips(pos.x())); });
    connect(splitter_, &SplitterBar::dragEnded, this, [this] { endSplitterDrag(); });
}

mainlayout::Frame MainArea::frame() const
{
    mainlayout::Frame f;
    // A hidden toolbar counts as zero height, so the frame then starts at this area's top.
    const int toolbarHeight = toolbar_ && toolbar_->isVisibleTo(window()) ? toolbar_->height() : 0;
    f.toolbarHeight = units::pxToTwips(toolbarHeight);
    f.width = units::pxToTwips(width());
    f.height = units::pxToTwips(toolbarHeight + height());
    f.headerHeight = units::pxToTwips(categories_->headerHeight());
    f.treeShown = treeShown_;
    return f;
}

void MainArea::arrange()
{
    // ArrangeOnResize may narrow the tree in a narrow window, but treeWidth_ stays unchanged, so
    // the tree widens again when the window grows.
    apply(mainlayout::ArrangeOnResize(frame(), treeWidth_), contentlayout::InsetAfterResize);
}

void MainArea::apply(const mainlayout::Panes& panes, int contentInset)
{
    // The rectangles count from the toolbar's top; this area starts below it.
    const QPoint origin(0, -units::twipsToPx(frame().toolbarHeight));
    // Hiding the tree hides its splitter too, and ArrangeOnResize then starts the right pane at x
    // 0.
    categories_->setVisible(panes.treeShown);
    splitter_->setVisible(panes.treeShown);
    // The header bar and the tree are one pane whose own layout stacks them.
    categories_->setGeometry(units::twipsToPx(panes.PicTree.united(panes.TV1)).translated(origin));
    splitter_->setGeometry(units::twipsToPx(panes.Pic_SizeWE).translated(origin));
    articles_->setArrangement(panes.treeShown, contentInset);
    articles_->setGeometry(units::twipsToPx(panes.rightPane).translated(origin));
}

void MainArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, so arrange() reads the new width() and height().
    arrange();
}

void MainArea::setTreeShown(bool shown)
{
    // treeWidth_ is kept, so showing the tree again restores its last width.
    treeShown_ = shown;
    arrange();
}

void MainArea::dragSplitterTo(int cursorX)
{
    // The outer frame is used because SplitterLeftForCursor works from the window's outer left
    // edge and width. Example: outer left 0, width 15000, cursor at 3000 gives 3000 > 2500 and
    // 3000 < 7000, so left = 3000 - 50 - 20 = 2930.
    const QRect outer = window()->frameGeometry();
    const std::optional<int> left = mainlayout::SplitterLeftForCursor(cursorX, units::pxToTwips(outer.x()),
                                                                      units::pxToTwips(outer.width()));
    // The cursor is too close to an edge, so the splitter stays and splitterMoved_ is unchanged.
    if (!left)
        return;
    splitterLeft_ = *left;
    splitterMoved_ = true;
    splitter_->move(units::twipsToPx(*left), splitter_->y());
}

void MainArea::endSplitterDrag()
{
    // The splitter only ever moved within its bounds; a drag that never got inside them changes
    // nothing.
    if (!splitterMoved_)
        return;
    splitterMoved_ = false;
    // With splitterLeft_ 2930 the tree width becomes 2930 - 50 - 20 = 2860, which later resizes
    // keep.
    treeWidth_ = mainlayout::TreeWidthForSplitter(splitterLeft_);
    // ArrangeAfterDrag puts the splitter exactly at splitterLeft_ and starts the right pane
    // DragPaneGap to its right.
    apply(mainlayout::ArrangeAfterDrag(frame(), splitterLeft_), contentlayout::InsetAfterDrag);
}
