// SPDX-License-Identifier: MIT
#include "platform/report/ReportViewer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PageView.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/ToolIcons.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {
namespace {

// Kept in ascending order; zoomBy relies on it to find the next step either way.
const double ZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// Holds a one-shot answer that takes the place of the print dialog; print empties it as it uses
// it.
std::function<bool(QPrinter&)>& nextPrintAnswer()
{
    static std::function<bool(QPrinter&)> answer;
    return answer;
}

} // namespace

void ReportViewer::setNextPrintAnswer(std::function<bool(QPrinter&)> answer)
{
    nextPrintAnswer() = std::move(answer);
}

ReportViewer::ReportViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportViewer"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    bar_ = new QToolBar(this);
    bar_->setObjectName(QStringLiteral("ViewerToolbar"));
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar_->setIconSize(QSize(22, 22));
    tools_ = new ViewerTools(bar_, this);
    view_ = new PageView(this);

    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("FindBar"));
    findText_ = new QLineEdit(findBar_);
    findText_->setObjectName(QStringLiteral("FindText"));
    auto* findButton = new QPushButton(QStringLiteral("查找下一个(&F)"), findBar_);
    auto* closeFind = new QToolButton(findBar_);
    closeFind->setIcon(DrawToolIcon(ToolIcon::Close));
    closeFind->setToolTip(QStringLiteral("关闭查找"));
    findStatus_ = new QLabel(findBar_);
    auto* findRow = new QHBoxLayout(findBar_);
    findRow->setContentsMargins(6, 2, 6, 2);
    findRow->addWidget(new QLabel(QStringLiteral("查找内容："), findBar_));
    findRow->addWidget(findText_, 1);
    findRow->addWidget(findButton);
    findRow->addWidget(findStatus_, 1);
    findRow->addWidget(closeFind);
    findBar_->hide();
    connect(findButton, &QPushButton::clicked, this, [this] { findNext(findText_->text()); });
    connect(findText_, &QLineEdit::returnPressed, this, [this] { findNext(findText_->text()); });
    // Changing the search text forgets the last match, so the next search starts from the
    // beginning.
    connect(findText_, &QLineEdit::textChanged, this, [this] { matchOffset_ = -1; });
    // Closing only hides the bar; its text stays for the FindNext shortcut.
    connect(closeFind, &QToolButton::clicked, findBar_, &QWidget::hide);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ViewerStatus"));
    status_->setContentsMargins(6, 2, 6, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(view_, 1);
    layout->addWidget(findBar_);
    layout->addWidget(status_);

    // buildTools ends with refreshControls, which reads view_ and tools_, so both must exist
    // before it runs.
    buildTools();
    connect(tools_, &ViewerTools::clicked, this, &ReportViewer::onTool);
    connect(view_, &PageView::currentPageChanged, this, &ReportViewer::refreshControls);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, &ReportViewer::showFind);
    auto* findAgain = new QShortcut(QKeySequence::FindNext, this);
    connect(findAgain, &QShortcut::activated, this, [this] { findNext(findText_->text()); });
}

// Positions 0 to 21, in the order programs address them.
void ReportViewer::buildTools()
{
    // Each addButton, addSeparator and addWidget takes one position, so adding or removing an item
    // shifts every later position.
    tools_
        ->addButton(QString(), QStringLiteral("Table of Contents"), DrawToolIcon(ToolIcon::Contents),
                    ToolContents)
        ->setEnabled(false); // 0
    tools_->addSeparator();  // 1
    tools_->addButton(QStringLiteral("&Print..."), QStringLiteral("Print"),
                      DrawToolIcon(ToolIcon::Print), // 2
                      ToolPrint);
    tools_->addSeparator();                                                                         // 3
    tools_->addButton(QString(), QStringLiteral("Copy"), DrawToolIcon(ToolIcon::Copy), ToolCopy);   // 4
    tools_->addSeparator();                                                                         // 5
    tools_->addButton(QString(), QStringLiteral("Find"), DrawToolIcon(ToolIcon::Find), ToolFind);   // 6
    tools_->addSeparator();                                                                         // 7
    tools_->addButton(QString(), QStringLiteral("Single Page"), DrawToolIcon(ToolIcon::SinglePage), // 8
                      ToolSinglePage);
    tools_->addButton(QString(), QStringLiteral("Multiple Pages"), DrawToolIcon(ToolIcon::MultiplePages), // 9
                      ToolMultiplePages);
    tools_->addSeparator(); // 10
    tools_->addButton(QString(), QStringLiteral("Zoom Out"), DrawToolIcon(ToolIcon::ZoomOut),
                      ToolZoomOut);                                                                      // 11
    tools_->addButton(QString(), QStringLiteral("Zoom In"), DrawToolIcon(ToolIcon::ZoomIn), ToolZoomIn); // 12
    zoomBox_ = new QComboBox(bar_);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->setToolTip(QStringLiteral("缩放比例"));
    // The first item's data is FitWidth (-1); refreshControls finds the current zoom by comparing
    // this data.
    zoomBox_->addItem(QStringLiteral("页宽"), PageView::FitWidth);
    for (double z : ZoomSteps)
        zoomBox_->addItem(QString::number(qRound(z * 100)) + QLatin1Char('%'), z);
    // activated fires only on the user's choice, not on setCurrentIndex, so refreshControls
    // setting the box never navigates.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    tools_->addWidget(zoomBox_, ToolZoom);                                                              // 13
    tools_->addSeparator();                                                                             // 14
    tools_->addButton(QString(), QStringLiteral("Previous Page"), DrawToolIcon(ToolIcon::PreviousPage), // 15
                      ToolPreviousPage);
    tools_->addButton(QString(), QStringLiteral("Next Page"), DrawToolIcon(ToolIcon::NextPage),
                      ToolNextPage); // 16
    pageBox_ = new QSpinBox(bar_);
    pageBox_->setObjectName(QStringLiteral("PageBox"));
    pageBox_->setToolTip(QStringLiteral("页码"));
    pageBox_->setRange(1, 1);
    // The value is taken on Enter or loss of focus, so typing "12" does not first jump to page 1.
    pageBox_->setKeyboardTracking(false);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
        // applying_ is set while refreshControls writes the box, so that write is not taken as a
        // request to navigate.
        if (!applying_)
            goToPage(v - 1);
    });
    tools_->addWidget(pageBox_, ToolPageNumber); // 17
    tools_->addSeparator();                      // 18
    tools_->addButton(QStringLiteral("Back"), QStringLiteral("Back"), DrawToolIcon(ToolIcon::Back),
                      ToolBack); // 19
    tools_->addButton(QStringLiteral("Forward"), QStringLiteral("Forward"),
                      DrawToolIcon(ToolIcon::Forward), // 20
                      ToolForward);
    tools_->addSeparator(); // 21
    refreshControls();
}

void ReportViewer::setDocument(ReportLayout* layout)
{
    // A pending match belongs to the previous layout and must not fire for the new one.
    disconnect(pendingMatch_);
    layout_ = layout;
    view_->setDocument(layout);
    // The saved views name pages of the previous report, so history starts afresh.
    backStack_.clear();
    forwardStack_.clear();
    matchOffset_ = -1;
    if (layout_) {
        connect(layout_, &ReportLayout::pagesChanged, this, &ReportViewer::refreshControls);
        connect(layout_, &ReportLayout::finished, this, &ReportViewer::refreshControls);
    }
    refreshControls();
}

void ReportViewer::onTool(Tool* tool)
{
    switch (tool->ID()) {
    case ToolPrint:
        print();
        break;
    case ToolCopy:
        copy();
        break;
    case ToolFind:
        showFind();
        break;
    case ToolSinglePage:
        setMultiple(false);
        break;
    case ToolMultiplePages:
        setMultiple(true);
        break;
    case ToolZoomOut:
        zoomBy(-1);
        break;
    case ToolZoomIn:
        zoomBy(1);
        break;
    case ToolPreviousPage:
        // Paging moves by the number of pages shown: 4 in the grid, 1 otherwise; goToPage clamps
        // the result.
        goToPage(view_->currentPage() - view_->pagesShown());
        break;
    case ToolNextPage:
        goToPage(view_->currentPage() + view_->pagesShown());
        break;
    case ToolBack:
        back();
        break;
    case ToolForward:
        forward();
        break;
    default:
        break;
    }
}

bool ReportViewer::print()
{
    if (!layout_)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Full-page mode puts the origin at the paper's corner, matching report coordinates, which
    // include the margins.
    printer.setFullPage(true);
    // A range of 0 to 0 means no range, so an untouched dialog prints every page.
    printer.setFromTo(0, 0);
    bool accepted = false;
    // std::exchange leaves the stored answer empty, so it serves this one call only.
    if (auto answer = std::exchange(nextPrintAnswer(), {})) {
        accepted = answer(printer);
    } else {
        // A test run must never block on a dialog; without a prepared answer it aborts.
        if (qEnvironmentVariable("SCRIVORA_TEST") == QLatin1String("1"))
            qFatal("Print dialog requested in a test without a prepared answer");
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Every page must exist before the range is clamped to the page count.
    layout_->finish();
    // Example: pages 2 to 50 asked of a 12-page report print indices 1 to 11; 0 at either end
    // means the first or last page.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last =
        printer.toPage() > 0 ? qMin(printer.toPage(), layout_->pageCount()) - 1 : layout_->pageCount() - 1;
    QPainter painter;
    bool ok = painter.begin(&printer);
    // Report units to printer pixels: a 600 dpi printer gives 0.5, a 1200 dpi printer 1.0.
    const double scale = printer.resolution() / UnitsPerInch;
    for (int i = first; ok && i <= last; ++i) {
        if (i > first)
            ok = printer.newPage();
        // save and restore keep the scale from compounding from one page to the next.
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, *layout_, i);
        painter.restore();
    }
    // end() is called first, so the painter is ended even after a failed page.
    ok = painter.end() && ok;
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        MsgBox(QStringLiteral("打印失败：打印机没有接受文档。"), msgbox::Critical, QStringLiteral("错误"));
    return ok;
}

void ReportViewer::copy()
{
    if (!layout_ || layout_->pageCount() == 0)
        return;
    QStringList pages;
    // Copies the pages in view, up to 4 in the grid, stopping at the last page.
    for (int i = view_->currentPage();
         i < view_->currentPage() + view_->pagesShown() && i < layout_->pageCount(); ++i)
        pages << layout_->pageText(i);
    QGuiApplication::clipboard()->setText(pages.join(QLatin1Char('\n')));
    status_->setText(QStringLiteral("已复制当前页的文字。"));
}

void ReportViewer::showFind()
{
    findBar_->show();
    findText_->setFocus();
    findText_->selectAll();
}

bool ReportViewer::findNext(const QString& text)
{
    if (!layout_ || text.isEmpty())
        return false;
    if (layout_->document())
        return findInDocument(text);
    const auto& flows = layout_->flows();
    // Search on from just after the last match, wrapping round once.
    int flow = matchOffset_ < 0 ? 0 : matchFlow_;
    qsizetype from = matchOffset_ < 0 ? 0 : matchOffset_ + 1;
    qsizetype found = -1;
    // One more try than there are flows brings the search back to the starting flow from offset 0,
    // covering the text before the previous match: with 3 flows and a match in flow 1 it tries 1,
    // 2, 0, then 1 again.
    for (size_t tried = 0; tried <= flows.size() && found < 0; ++tried) {
        found = flows[size_t(flow)].text.indexOf(text, from, Qt::CaseInsensitive);
        if (found < 0) {
            flow = (flow + 1) % int(flows.size());
            from = 0;
        }
    }
    if (found < 0) {
        // A failed search also drops any match still waiting for the layout.
        disconnect(pendingMatch_);
        findStatus_->setText(QStringLiteral("找不到“%1”。").arg(text));
        view_->setHighlight(-1, {});
        return false;
    }
    matchFlow_ = flow;
    matchOffset_ = found;
    matchLength_ = text.size();
    // A match beyond the pages laid out so far is shown once the layout reaches it; the window
    // stays usable meanwhile.
    disconnect(pendingMatch_);
    if (!showMatch()) {
        findStatus_->setText(QStringLiteral("正在排版，排到该处即转到那一页…"));
        // Each pagesChanged retries showMatch until the match's page is laid out; the connection
        // then removes itself.
        pendingMatch_ = connect(layout_, &ReportLayout::pagesChanged, this, [this] {
            if (showMatch())
                disconnect(pendingMatch_);
        });
    }
    return true;
}

bool ReportViewer::findInDocument(const QString& text)
{
    // The document is searched from one past the previous match; findInDocument moves `position`
    // to the new match's start.
    int position = matchOffset_ < 0 ? 0 : int(matchOffset_) + 1;
    const int page = layout_->findInDocument(text, position);
    if (page < 0) {
        matchOffset_ = -1;
        findStatus_->setText(QStringLiteral("找不到“%1”。").arg(text));
        return false;
    }
    matchOffset_ = position;
    ViewState next = state();
    // The view moves only when the match's page is not already shown; navigate then records
    // history only if the view changes.
    if (page < view_->currentPage() || page >= view_->currentPage() + view_->pagesShown())
        next.page = page;
    navigate(next);
    findStatus_->setText(QStringLiteral("在第 %1 页。").arg(page + 1));
    return true;
}

bool ReportViewer::showMatch()
{
    // -1 while the match's text is not laid out yet.
    const int page = layout_ ? layout_->pageOf(matchFlow_, matchOffset_) : -1;
    if (page < 0)
        return false;
    std::vector<QRectF> rects;
    const qsizetype end = matchOffset_ + matchLength_;
    const QFontMetricsF metrics(layout_->font(matchFlow_));
    // A match running onto the next page is marked where it begins.
    for (const PageLine& line : layout_->page(page).lines) {
        // Lines of other flows, or ending before the match, are skipped; lines are in offset
        // order, so the first line starting past the match ends the scan.
        if (line.flow != matchFlow_ || line.start + line.length <= matchOffset_)
            continue;
        if (line.start >= end)
            break;
        const QString lineText = layout_->lineText(line);
        // Example: a line starting at 100 with a match at 105 to 110 is marked from the width of
        // its first 5 characters to that of its first 10, from baseline minus ascent down one font
        // height.
        const double x0 =
            line.x + metrics.horizontalAdvance(lineText.left(qMax<qsizetype>(0, matchOffset_ - line.start)));
        const double x1 =
            line.x + metrics.horizontalAdvance(lineText.left(qMin(line.length, end - line.start)));
        rects.emplace_back(x0, line.baseline - metrics.ascent(), x1 - x0, metrics.height());
    }
    ViewState next = state();
    if (page < view_->currentPage() || page >= view_->currentPage() + view_->pagesShown())
        next.page = page;
    navigate(next);
    view_->setHighlight(page, rects);
    findStatus_->setText(QStringLiteral("在第 %1 页。").arg(page + 1));
    return true;
}

void ReportViewer::setMultiple(bool multiple)
{
    ViewState next = state();
    next.multiple = multiple;
    navigate(next);
}

void ReportViewer::zoomBy(int steps)
{
    // The resolved factor is used so a fitted width steps too: at 0.9, zooming in gives 1.0 and
    // out 0.75. The 0.001 margin moves a factor equal to a step on to the next; at either end the
    // factor stays and navigate does nothing.
    const double current = view_->effectiveZoom();
    double next = current;
    if (steps > 0) {
        for (double z : ZoomSteps)
            if (z > current + 0.001) {
                next = z;
                break;
            }
    } else {
        for (double z : ZoomSteps)
            if (z < current - 0.001)
                next = z;
    }
    setZoom(next);
}

void ReportViewer::setZoom(double zoom)
{
    ViewState next = state();
    next.zoom = zoom;
    navigate(next);
}

void ReportViewer::goToPage(int index)
{
    if (!layout_)
        return;
    ViewState next = state();
    // Clamped to the pages laid out so far; with none the page is 0.
    next.page = qBound(0, index, qMax(0, layout_->pageCount() - 1));
    navigate(next);
}

ReportViewer::ViewState ReportViewer::state() const
{
    return {view_->currentPage(), view_->zoom(), view_->multiple()};
}

// Sets the view without touching history; back and forward call it directly.
void ReportViewer::apply(const ViewState& s)
{
    view_->setMultiple(s.multiple);
    view_->setZoom(s.zoom);
    view_->setCurrentPage(s.page);
    refreshControls();
}

void ReportViewer::navigate(const ViewState& s)
{
    const ViewState now = state();
    // A view that would not change leaves history as it is.
    if (s == now)
        return;
    // Any new view clears the forward history.
    backStack_.push_back(now);
    forwardStack_.clear();
    apply(s);
}

void ReportViewer::back()
{
    if (backStack_.empty())
        return;
    forwardStack_.push_back(state());
    const ViewState s = backStack_.back();
    backStack_.pop_back();
    apply(s);
}

void ReportViewer::forward()
{
    if (forwardStack_.empty())
        return;
    backStack_.push_back(state());
    const ViewState s = forwardStack_.back();
    forwardStack_.pop_back();
    apply(s);
}

QString ReportViewer::statusText() const
{
    return status_->text();
}

void ReportViewer::showNote(const QString& text)
{
    note_ = text;
    // The note is tied to the view it was shown for; refreshControls drops it once the view
    // changes.
    noteState_ = state();
    status_->setText(text);
}

void ReportViewer::refreshControls()
{
    const int count = layout_ ? layout_->pageCount() : 0;
    const int page = view_->currentPage();
    applying_ = true;
    pageBox_->setRange(1, qMax(1, count));
    pageBox_->setValue(page + 1);
    pageBox_->setSuffix(QStringLiteral(" / ") + QString::number(count));
    // The zoom is found by exact comparison with the items' data; a step or FitWidth matches, any
    // other factor is shown as a percentage.
    const int zoomIndex = zoomBox_->findData(view_->zoom());
    if (zoomIndex >= 0)
        zoomBox_->setCurrentIndex(zoomIndex);
    else
        zoomBox_->setEditText(QString::number(qRound(view_->zoom() * 100)) + QLatin1Char('%'));
    applying_ = false;
    auto enable = [this](int id, bool on) {
        if (Tool* tool = tools_->ByID(id))
            tool->setEnabled(on);
    };
    enable(ToolPreviousPage, page > 0);
    // Example: on page 1 of 4 with 4 pages shown, 0 + 4 is not below 4, so Next is disabled.
    enable(ToolNextPage, page + view_->pagesShown() < count);
    enable(ToolBack, !backStack_.empty());
    enable(ToolForward, !forwardStack_.empty());
    enable(ToolSinglePage, view_->multiple());
    enable(ToolMultiplePages, !view_->multiple());
    // A note stays while the view it was given for does: pages laid out meanwhile do not hide it.
    if (!note_.isEmpty() && !(state() == noteState_))
        note_.clear();
    if (!note_.isEmpty())
        status_->setText(note_);
    else if (layout_)
        status_->setText(layout_->isFinished()
                             ? QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(count)
                             : QStringLiteral("第 %1 页，正在排版…已排 %2 页").arg(page + 1).arg(count));
}

} // namespace report
