// SPDX-License-Identifier: MIT
// The pages of one run of a report. The flowing texts (report header, every detail, report
// footer) are broken into lines and pages; the first page is laid out at once and the rest in
// short slices on the event loop, so a very long text never holds up the window.
#pragma once

#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class QTextDocument;

namespace report {

struct TextStyle
{
    QString face = QStringLiteral("宋体"); // the report's face name; mapped to an installed face
    double points = 10.5;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineSpacing = 1.0; // multiple of the face's own line spacing
    double spaceAfter = 0;    // report units
};

// A filled field of the flow: its name and the text it shows.
struct FlowText
{
    QString field;
    QString text;
    TextStyle style;
};

// A field repeated on every page (page header or footer). Its text is literal, or an expression
// beginning with "=" that may use Rpt.PageNumber and Rpt.PageCount.
struct BandText
{
    QString field;
    QString text;
    TextStyle style;
    double top = 0; // within the band, report units
};

struct PageBand
{
    double height = 0; // report units
    std::vector<BandText> fields;
};

struct PageSetup
{
    QSizeF paper;
    QMarginsF margins;
    PageBand header;
    PageBand footer;
};

struct PageLine
{
    int flow = 0;        // index into flows()
    qsizetype start = 0; // in the flow's text
    qsizetype length = 0;
    float x = 0;
    float baseline = 0;
};

struct Page
{
    std::vector<PageLine> lines;
};

// A band text split into its pieces.
struct BandPiece
{
    enum class Kind { Literal, PageNumber, PageCount } kind = Kind::Literal;
    QString text;
};
std::vector<BandPiece> ParseBandText(const QString& text);

// Evaluates a band text for one page: literal text, or "=" followed by pieces joined with "&"
// (quoted strings, Rpt.PageNumber, Rpt.PageCount).
QString EvaluateBandText(const QString& text, int pageNumber, int pageCount);

class ReportLayout : public QObject
{
    Q_OBJECT
public:
    ReportLayout(PageSetup setup, std::vector<FlowText> flows, QObject* parent = nullptr);
    // Pages drawn from a formatted document (text with pictures) instead of the flows, which stay
    // as the source of the pages (exports read them). The document breaks itself into pages of the
    // text area, laid out at DocumentDpi; the page header and footer are drawn as usual.
    ReportLayout(PageSetup setup, std::vector<FlowText> flows, std::unique_ptr<QTextDocument> document,
                 QObject* parent = nullptr);
    ~ReportLayout() override;

    // The formatted document the pages show, or null when they show the flows.
    QTextDocument* document() const { return document_.get(); }
    // How many report units one unit of the document is.
    double documentScale() const;
    // The part of the document that page `index` shows, in the document's units.
    QRectF documentPage(int index) const;
    // The page where a match of `text` begins, searching the document from `position` on (wrapping
    // round once); `position` becomes the match's. -1 when there is none.
    int findInDocument(const QString& text, int& position) const;

    // Lays out the first page now and schedules the rest.
    void start();
    // Lays out whatever is left, now.
    void finish();
    bool isFinished() const { return done_; }

    int pageCount() const { return int(pages_.size()); }
    const Page& page(int index) const { return pages_.at(size_t(index)); }
    const std::vector<FlowText>& flows() const { return flows_; }
    const PageSetup& setup() const { return setup_; }
    QFont font(int flow) const { return fonts_.at(size_t(flow)); }
    QString lineText(const PageLine& line) const;
    // The text of every line of a page, one line per row.
    QString pageText(int index) const;

    // The page holding the character at `offset` of a flow, or -1 when it is not laid out yet.
    int pageOf(int flow, qsizetype offset) const;

Q_SIGNALS:
    void pagesChanged(int count);
    void finished();

private:
    bool layoutWindow();
    void runSlice();
    void newPage();
    double contentTop() const;
    double contentBottom() const;

    void paginateDocument();

    PageSetup setup_;
    std::vector<FlowText> flows_;
    std::unique_ptr<QTextDocument> document_;
    std::vector<QFont> fonts_;
    std::vector<Page> pages_;
    QTimer slice_;
    bool done_ = false;
    // Where the layout stands.
    size_t flow_ = 0;
    qsizetype pos_ = 0; // next character of the current flow
    double y_ = 0;      // top of the next line on the current page
};

} // namespace report
