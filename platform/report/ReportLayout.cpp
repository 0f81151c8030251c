// SPDX-License-Identifier: MIT
#include "platform/report/ReportLayout.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/ReportUnits.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Characters shaped at a time. A paragraph longer than this is laid out window by window; the
// last line of a window is laid out again with the next, so it ends at a true break.
constexpr qsizetype Window = 4000;
// Work done per turn of the event loop while the rest of the pages are laid out.
constexpr int SliceMs = 12;

// What a formatted document is laid out on: a device of DocumentDpi, so that its page breaks do
// not depend on the screen.
QPaintDevice* documentDevice()
{
    // Built once on first use; only its resolution matters, which is DocumentDpi in dots per
    // metre: 96 / 0.0254 ≈ 3779.5, rounded to 3780.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(DocumentDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace

std::vector<BandPiece> ParseBandText(const QString& text)
{
    // Text that does not begin with "=" is one literal piece as it stands, even when it holds "&"
    // or Rpt.PageNumber.
    if (!text.startsWith(QLatin1Char('=')))
        return {BandPiece{BandPiece::Kind::Literal, text}};
    std::vector<BandPiece> pieces;
    // Example: ="Page " & Rpt.PageNumber gives the pieces "Page " then PageNumber; trimming drops
    // the spaces around each "&" but not those inside the quotes.
    for (QString piece : text.mid(1).split(QLatin1Char('&'))) {
        piece = piece.trimmed();
        // Quotes are stripped only when the piece both begins and ends with one; the size check
        // keeps a lone quote mark as literal text.
        if (piece.size() >= 2 && piece.startsWith(QLatin1Char('"')) && piece.endsWith(QLatin1Char('"')))
            pieces.push_back({BandPiece::Kind::Literal, piece.mid(1, piece.size() - 2)});
        else if (piece.compare(QStringLiteral("Rpt.PageNumber"), Qt::CaseInsensitive) == 0)
            pieces.push_back({BandPiece::Kind::PageNumber, {}});
        else if (piece.compare(QStringLiteral("Rpt.PageCount"), Qt::CaseInsensitive) == 0)
            pieces.push_back({BandPiece::Kind::PageCount, {}});
        else
            pieces.push_back({BandPiece::Kind::Literal, piece});
    }
    return pieces;
}

QString EvaluateBandText(const QString& text, int pageNumber, int pageCount)
{
    QString result;
    // Example: ="Page " & Rpt.PageNumber & " of " & Rpt.PageCount on page 3 of 12 gives "Page 3 of
    // 12".
    for (const BandPiece& piece : ParseBandText(text)) {
        switch (piece.kind) {
        case BandPiece::Kind::Literal:
            result += piece.text;
            break;
        case BandPiece::Kind::PageNumber:
            result += QString::number(pageNumber);
            break;
        case BandPiece::Kind::PageCount:
            result += QString::number(pageCount);
            break;
        }
    }
    return result;
}

ReportLayout::ReportLayout(PageSetup setup, std::vector<FlowText> flows, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), flows_(std::move(flows))
{
    // The characters are removed before any layout, so every PageLine offset and every search
    // offset indexes the cleaned text.
    for (FlowText& flow : flows_) {
        // Control characters (carriage returns, terminal colour codes in pasted text) have no
        // glyph; they would print as empty boxes.
        flow.text.removeIf(
            [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
        // fonts_ runs parallel to flows_, one font per flow, and is indexed by flow number in
        // layoutWindow and font().
        fonts_.push_back(ReportFont(flow.style.face, flow.style.points, flow.style.bold));
    }
    // An interval of 0 fires on each turn of the event loop, so slices run back to back while the
    // window still handles its events between them.
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &ReportLayout::runSlice);
}

ReportLayout::ReportLayout(PageSetup setup, std::vector<FlowText> flows,
                           std::unique_ptr<QTextDocument> document, QObject* parent)
    : ReportLayout(std::move(setup), std::move(flows), parent)
{
    // The delegated constructor has already cleaned the flows and built their fonts; start and
    // finish see document_ and paginate it instead of laying out the flows.
    document_ = std::move(document);
}

ReportLayout::~ReportLayout() = default;

double ReportLayout::documentScale() const
{
    // 1200 / 96 = 12.5 report units per document unit.
    return UnitsPerInch / DocumentDpi;
}

QRectF ReportLayout::documentPage(int index) const
{
    // The text area's width in document units: for A4 with 1-inch side margins, (9921.26 − 2400) /
    // 12.5 ≈ 601.7.
    const double width =
        (setup_.paper.width() - setup_.margins.left() - setup_.margins.right()) / documentScale();
    const double height = (contentBottom() - contentTop()) / documentScale();
    // Pages are stacked in document coordinates, so page 2 starts at twice the page height.
    return QRectF(0, index * height, width, height);
}

void ReportLayout::paginateDocument()
{
    const QRectF area = documentPage(0);
    // The paint device is set before the page size, so the pagination that follows measures text
    // at DocumentDpi and not at the screen's resolution.
    document_->documentLayout()->setPaintDevice(documentDevice());
    document_->setPageSize(area.size());
    // One empty Page per document page, at least one; their lines stay empty because the document
    // itself is drawn.
    pages_.assign(size_t(qMax(1, document_->pageCount())), Page{});
}

int ReportLayout::findInDocument(const QString& text, int& position) const
{
    if (!document_ || text.isEmpty())
        return -1;
    // Searching from `position` first, then from 0 once, wraps round past the end without looping.
    QTextCursor found = document_->find(text, position);
    if (found.isNull())
        found = document_->find(text, 0);
    if (found.isNull())
        return -1;
    position = found.selectionStart();
    const QTextBlock block = document_->findBlock(position);
    // The block's top plus the line's offset within it gives the match's height in the document;
    // dividing by the page height picks the page, e.g. top 2500 with pages 900 high gives page 2.
    double top = document_->documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout* lines = block.layout())
        top += lines->lineForTextPosition(position - block.position()).y();
    return qBound(0, int(top / documentPage(0).height()), pageCount() - 1);
}

double ReportLayout::contentTop() const
{
    return setup_.margins.top() + setup_.header.height;
}

double ReportLayout::contentBottom() const
{
    return setup_.paper.height() - setup_.margins.bottom() - setup_.footer.height;
}

void ReportLayout::newPage()
{
    pages_.emplace_back();
    // Each new page starts its lines just below the page header band.
    y_ = contentTop();
}

void ReportLayout::start()
{
    // A document is paginated in one go, so no slice is ever scheduled for it.
    if (document_ && !done_) {
        paginateDocument();
        done_ = true;
    }
    // At least one page always exists, so page(0) is valid even with no flows.
    if (pages_.empty())
        newPage();
    // Windows are laid out until a second page is begun, which means the first page is full, or
    // until all flows are done.
    while (!done_ && pages_.size() < 2)
        done_ = !layoutWindow();
    Q_EMIT pagesChanged(pageCount());
    if (done_)
        Q_EMIT finished();
    else
        slice_.start();
}

void ReportLayout::finish()
{
    // An unpaginated document is handed to start, which paginates it and emits both signals.
    if (document_ && !done_) {
        start();
        return;
    }
    if (pages_.empty())
        newPage();
    // The timer is stopped before the loop so no slice runs after the layout is done.
    slice_.stop();
    if (done_)
        return;
    while (layoutWindow()) {
    }
    done_ = true;
    Q_EMIT pagesChanged(pageCount());
    Q_EMIT finished();
}

void ReportLayout::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    // Time is checked only between windows, so a slice can overrun SliceMs by the time one window
    // of up to 4000 characters takes.
    while (!done_ && clock.elapsed() < SliceMs)
        done_ = !layoutWindow();
    Q_EMIT pagesChanged(pageCount());
    if (done_) {
        slice_.stop();
        Q_EMIT finished();
    }
}

// Lays out the lines of one window of text. Returns false once every flow is laid out.
bool ReportLayout::layoutWindow()
{
    if (flow_ >= flows_.size())
        return false;
    const FlowText& flow = flows_[flow_];
    const QString& text = flow.text;
    const QFont& font = fonts_[flow_];
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.lineSpacing() * flow.style.lineSpacing;
    const double width = setup_.paper.width() - setup_.margins.left() - setup_.margins.right();

    auto placeLine = [&](qsizetype start, qsizetype length, double naturalWidth) {
        // A new page is begun only when the line would cross the content bottom and the page
        // already has a line, so a line taller than the whole content area still lands on a page.
        if (y_ + lineHeight > contentBottom() && !pages_.back().lines.empty())
            newPage();
        double x = setup_.margins.left();
        if (flow.style.alignment & Qt::AlignHCenter)
            x += (width - naturalWidth) / 2;
        else if (flow.style.alignment & Qt::AlignRight)
            x += width - naturalWidth;
        pages_.back().lines.push_back(
            PageLine{int(flow_), start, length, float(x),
                     float(y_ + (lineHeight - metrics.height()) / 2 + metrics.ascent())});
        y_ += lineHeight;
    };
    auto endFlow = [&] {
        y_ += flow.style.spaceAfter;
        ++flow_;
        pos_ = 0;
    };

    // Reached at the start of an empty flow; a non-empty flow is ended where its last line is
    // placed.
    if (pos_ >= text.size()) {
        // An empty field still takes its line, as a field box would.
        if (text.isEmpty())
            placeLine(0, 0, 0);
        endFlow();
        return flow_ < flows_.size();
    }

    qsizetype paragraphEnd = text.indexOf(QLatin1Char('\n'), pos_);
    if (paragraphEnd < 0)
        paragraphEnd = text.size();
    // Two line feeds in a row, or one at the very start, make an empty paragraph that still takes
    // a blank line.
    if (paragraphEnd == pos_) { // an empty paragraph
        placeLine(pos_, 0, 0);
        pos_ = paragraphEnd + 1;
        if (pos_ >= text.size())
            endFlow();
        return flow_ < flows_.size();
    }

    qsizetype end = std::min(paragraphEnd, pos_ + Window);
    // A window must not end between the halves of a surrogate pair; stepping back one keeps the
    // pair whole for the next window.
    if (end < paragraphEnd && text.at(end - 1).isHighSurrogate())
        --end;
    const bool wholeParagraph = end == paragraphEnd;
    QTextLayout layout(text.mid(pos_, end - pos_), font);
    QTextOption option;
    // Lines break at word boundaries where they can, and anywhere when a word, or a run of Chinese
    // text, does not fit.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    struct Piece
    {
        qsizetype start, length;
        double width;
    };
    std::vector<Piece> pieces;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Widths are in report units, as the fonts are sized in report units by ReportFont.
        line.setLineWidth(width);
        pieces.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    layout.endLayout();
    // The last line of a cut window may end at the cut and not at a true break; it is dropped
    // unless it is the only line, which keeps the layout moving.
    if (!wholeParagraph && pieces.size() > 1)
        pieces.pop_back(); // laid out again at the start of the next window
    for (const Piece& piece : pieces)
        placeLine(pos_ + piece.start, piece.length, piece.width);
    // Example: a 4000-character window whose kept lines end at 3950 moves pos_ on by 3950; with no
    // lines at all the whole window counts as consumed.
    const qsizetype consumed = pieces.empty() ? end - pos_ : pieces.back().start + pieces.back().length;
    // The line feed ending a paragraph is skipped, so text ending in one, such as "a\n", ends its
    // flow without an extra blank line.
    pos_ = wholeParagraph ? paragraphEnd + 1 : pos_ + consumed;
    if (pos_ >= text.size())
        endFlow();
    return flow_ < flows_.size();
}

QString ReportLayout::lineText(const PageLine& line) const
{
    return flows_.at(size_t(line.flow)).text.mid(line.start, line.length);
}

QString ReportLayout::pageText(int index) const
{
    QStringList rows;
    if (document_) {
        const QRectF page = documentPage(index);
        // A line belongs to a page when its top, the block's top plus the line's own offset, falls
        // inside the page's rectangle.
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* lines = block.layout();
            const double top = document_->documentLayout()->blockBoundingRect(block).top();
            for (int i = 0; lines && i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                if (page.contains(QPointF(0, top + line.y())))
                    rows << block.text().mid(line.textStart(), line.textLength());
            }
        }
        return rows.join(QLatin1Char('\n'));
    }
    for (const PageLine& line : page(index).lines)
        rows << lineText(line);
    return rows.join(QLatin1Char('\n'));
}

int ReportLayout::pageOf(int flow, qsizetype offset) const
{
    // Lines are laid out in flow order, so the pages are sorted by (flow, start).
    auto before = [&](const Page& p) {
        // Only the last page begun can be empty, as placeLine begins a page only to put a line on
        // it; counting it as before keeps the predicate true on a prefix.
        if (p.lines.empty())
            return true;
        const PageLine& last = p.lines.back();
        // Example: a page whose last line is flow 0 at 100 with length 50 lies before offset 150
        // and every later offset of flow 0.
        return last.flow < flow || (last.flow == flow && last.start + last.length <= offset);
    };
    auto it = std::partition_point(pages_.begin(), pages_.end(), before);
    if (it == pages_.end())
        return done_ && !pages_.empty() ? pageCount() - 1 : -1; // past the last line: a closing line feed
    return int(it - pages_.begin());
}

} // namespace report
