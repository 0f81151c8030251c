// SPDX-License-Identifier: MIT
#include "platform/report/PagePainter.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/ReportLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

namespace report {
namespace {

// Each band field is evaluated for this page's number and the page count, and empty results are
// skipped. A field is one font-height tall, spans the text width at top plus its own offset, and
// is centred vertically.
void paintBand(QPainter& painter, const PageBand& band, double top, double left, double width, int number,
               int count)
{
    for (const BandText& field : band.fields) {
        const QString text = EvaluateBandText(field.text, number, count);
        if (text.isEmpty())
            continue;
        const QFont font = ReportFont(field.style.face, field.style.points, field.style.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const QRectF box(left, top + field.top, width, metrics.height());
        painter.drawText(box, int(field.style.alignment | Qt::AlignVCenter), text);
    }
}

// The part of a formatted document that falls on the page, in the text area.
void paintDocumentPage(QPainter& painter, const ReportLayout& layout, int index)
{
    // The page's slice of the document is drawn in the text area below the header. The painter is
    // scaled, then shifted up by the slice's top, and clipped so that nearby pages' content stays
    // hidden.
    const QRectF part = layout.documentPage(index);
    painter.save();
    painter.translate(layout.setup().margins.left(),
                      layout.setup().margins.top() + layout.setup().header.height);
    painter.scale(layout.documentScale(), layout.documentScale());
    painter.translate(0, -part.top());
    painter.setClipRect(part, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = part;
    // Text is forced to black, whatever the widget palette says.
    context.palette.setColor(QPalette::Text, Qt::black);
    layout.document()->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace

void PaintPage(QPainter& painter, const ReportLayout& layout, int index,
               const std::vector<QRectF>& highlights)
{
    const PageSetup& setup = layout.setup();
    painter.save();
    // Highlights are filled first and without a pen, so the text is drawn over them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xe0, 0x40));
    for (const QRectF& rect : highlights)
        painter.drawRect(rect);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    if (layout.document())
        paintDocumentPage(painter, layout, index);
    // The font is changed only when the flow changes, so consecutive lines of one flow reuse it.
    int currentFlow = -1;
    for (const PageLine& line : layout.page(index).lines) {
        if (line.length == 0)
            continue;
        if (line.flow != currentFlow) {
            currentFlow = line.flow;
            painter.setFont(layout.font(line.flow));
        }
        painter.drawText(QPointF(line.x, line.baseline), layout.lineText(line));
    }
    const double left = setup.margins.left();
    const double width = setup.paper.width() - setup.margins.left() - setup.margins.right();
    // The page count is passed only once layout has finished; until then the bands receive 0.
    const int count = layout.isFinished() ? layout.pageCount() : 0;
    paintBand(painter, setup.header, setup.margins.top(), left, width, index + 1, count);
    // The footer is placed so that its bottom meets the bottom margin.
    paintBand(painter, setup.footer, setup.paper.height() - setup.margins.bottom() - setup.footer.height,
              left, width, index + 1, count);
    painter.restore();
}

} // namespace report
