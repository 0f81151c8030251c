// SPDX-License-Identifier: MIT
#include "platform/report/PageView.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace report {
namespace {
constexpr int Gap = 14; // pixels around and between pages
}

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void PageView::setDocument(ReportLayout* layout)
{
    // Setting a layout returns to the first page and drops any highlights. Each time the layout
    // adds pages, the scroll ranges are recomputed and the view repaints.
    layout_ = layout;
    current_ = 0;
    highlightPage_ = -1;
    highlights_.clear();
    if (layout_)
        connect(layout_, &ReportLayout::pagesChanged, this, [this] {
            updateScrollBars();
            viewport()->update();
        });
    updateScrollBars();
    viewport()->update();
}

void PageView::setCurrentPage(int index)
{
    const int count = layout_ ? layout_->pageCount() : 0;
    // The index is clamped to the existing pages: with 5 pages, 9 becomes 4, and with no layout it
    // becomes 0. Landing on the same page returns without scrolling or emitting a signal.
    index = qBound(0, index, qMax(0, count - 1));
    if (index == current_)
        return;
    current_ = index;
    // A newly shown page starts scrolled to its top.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT currentPageChanged(current_);
}

double PageView::effectiveZoom() const
{
    if (zoom_ != FitWidth || !layout_)
        return zoom_;
    // Fit-width divides the viewport width, less all the gaps and a scroll bar's width, across the
    // columns, with a floor of 10%.
    const double available =
        viewport()->width() - Gap * (columns() + 1) - verticalScrollBar()->sizeHint().width();
    const double pageWidth = layout_->setup().paper.width() / UnitsPerInch * logicalDpiX();
    return qMax(0.1, available / (pageWidth * columns()));
}

void PageView::setZoom(double zoom)
{
    // An explicit zoom is clamped to 10%–800%.
    zoom_ = zoom == FitWidth ? FitWidth : qBound(0.1, zoom, 8.0);
    updateScrollBars();
    viewport()->update();
}

void PageView::setMultiple(bool multiple)
{
    multiple_ = multiple;
    updateScrollBars();
    viewport()->update();
}

void PageView::setHighlight(int page, std::vector<QRectF> rects)
{
    highlightPage_ = page;
    highlights_ = std::move(rects);
    if (page >= 0 && !highlights_.empty()) {
        // Bring the first marked line into view.
        const double scale = effectiveZoom() * logicalDpiY() / UnitsPerInch;
        const int rows = multiple_ ? 2 : 1;
        // The highlighted page's slot counts from the current page, and its row is capped at the
        // last visible row. The view scrolls only when the first mark lies above the view or
        // within 40 px of its bottom, and it then puts the mark a third of the way down.
        const int slot = qMax(0, page - current_);
        const int row = qMin(rows - 1, slot / columns());
        const double top = Gap + row * (pagePixels().height() + Gap) + highlights_.front().top() * scale;
        QScrollBar* bar = verticalScrollBar();
        if (top < bar->value() || top > bar->value() + viewport()->height() - 40)
            bar->setValue(int(top - viewport()->height() / 3));
    }
    viewport()->update();
}

QSizeF PageView::pagePixels() const
{
    if (!layout_)
        return {};
    const double zoom = effectiveZoom();
    const QSizeF paper = layout_->setup().paper;
    // Converts the paper from report units to inches, then to device pixels, then applies the
    // zoom.
    return {paper.width() / UnitsPerInch * logicalDpiX() * zoom,
            paper.height() / UnitsPerInch * logicalDpiY() * zoom};
}

void PageView::updateScrollBars()
{
    const QSizeF page = pagePixels();
    const int rows = multiple_ ? 2 : 1;
    // The content is the pages plus a gap on each side and between them. Each scroll range is
    // however far the content overflows the viewport.
    const int width = int(page.width() * columns() + Gap * (columns() + 1));
    const int height = int(page.height() * rows + Gap * (rows + 1));
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, qMax(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!layout_ || layout_->pageCount() == 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF page = pagePixels();
    // The X DPI is used for both axes, so the page keeps its proportions.
    const double scale = effectiveZoom() * logicalDpiX() / UnitsPerInch;
    const int contentWidth = int(page.width() * columns() + Gap * (columns() + 1));
    // Content narrower than the viewport is centred horizontally.
    const double left0 = contentWidth < viewport()->width() ? (viewport()->width() - contentWidth) / 2.0 : 0;
    for (int slot = 0; slot < pagesShown(); ++slot) {
        const int index = current_ + slot;
        if (index >= layout_->pageCount())
            break;
        const double x =
            left0 + Gap + (slot % columns()) * (page.width() + Gap) - horizontalScrollBar()->value();
        const double y = Gap + (slot / columns()) * (page.height() + Gap) - verticalScrollBar()->value();
        const QRectF box(x, y, page.width(), page.height());
        painter.fillRect(box.translated(3, 3), QColor(0, 0, 0, 70));
        painter.fillRect(box, Qt::white);
        painter.save();
        painter.translate(x, y);
        painter.scale(scale, scale);
        // Painting is translated and scaled so that PaintPage works in report units. Highlights
        // are passed only for the page they belong to.
        PaintPage(painter, *layout_, index, index == highlightPage_ ? highlights_ : std::vector<QRectF>{});
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges are recomputed because fit-width zoom depends on the viewport's width.
    updateScrollBars();
}

void PageView::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    const int delta = event->angleDelta().y();
    // Turning past the end of a page goes on to the next one.
    if (delta < 0 && bar->value() >= bar->maximum() && layout_ &&
        current_ + pagesShown() < layout_->pageCount()) {
        setCurrentPage(current_ + pagesShown());
        return;
    }
    if (delta > 0 && bar->value() <= bar->minimum() && current_ > 0) {
        setCurrentPage(current_ - pagesShown());
        bar->setValue(bar->maximum());
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        setCurrentPage(current_ + pagesShown());
        return;
    case Qt::Key_PageUp:
        setCurrentPage(current_ - pagesShown());
        return;
    case Qt::Key_Home:
        // Ctrl+Home jumps to the first page and Ctrl+End to the last. Plain Home and End fall
        // through to the base class's scrolling.
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier && layout_) {
            setCurrentPage(layout_->pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace report
