// SPDX-License-Identifier: MIT
#include "platform/report/ActiveReport.h"

#include "platform/jet/Jet.h"
#include "platform/report/PageView.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/MsgBox.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTextDocument>

// Data-access errors are logged under this category before they reach the Error signal or the
// message box.
Q_LOGGING_CATEGORY(lcReport, "scrivora.report")

namespace report {
namespace {

// Finds a field by name regardless of case, and the first match wins. A name missing from the row
// gives empty text.
QString fieldText(const Row& row, const QString& name)
{
    for (const auto& [field, text] : row)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return text;
    return QString();
}

} // namespace

ActiveReport::ActiveReport(QObject* parent) : QObject(parent)
{
    // Sections are pushed in the enum's order because Section() indexes the vector by the enum's
    // value. Reordering either one makes Section() return the wrong section.
    for (SectionKind kind : {SectionKind::ReportHeader, SectionKind::PageHeader, SectionKind::Detail,
                             SectionKind::PageFooter, SectionKind::ReportFooter})
        sections_.push_back(ReportSection{kind, {}, 0, {}});
}

ActiveReport::~ActiveReport()
{
    // closed() clears viewer_ before handing the window to deleteLater, so a window that is
    // already closed is not deleted a second time here.
    delete viewer_;
}

ReportViewer* ActiveReport::Viewer() const
{
    return viewer_;
}

ReportSection& ActiveReport::Section(SectionKind kind)
{
    return sections_[size_t(kind)];
}

ViewerTools& ActiveReport::Toolbar()
{
    // The window is made on the first call only. Its tool clicks are forwarded as ToolbarClick,
    // and its finished signal runs closed().
    if (!viewer_) {
        viewer_ = new ReportViewer;
        connect(&viewer_->Tools(), &ViewerTools::clicked, this, &ActiveReport::ToolbarClick);
        connect(viewer_, &QDialog::finished, this, &ActiveReport::closed);
    }
    return viewer_->Tools();
}

std::vector<QString> ActiveReport::BoundFields() const
{
    std::vector<QString> bound;
    for (const ReportSection& section : sections_)
        for (const ReportField& field : section.Fields)
            if (!field.DataField.isEmpty())
                bound.push_back(field.DataField);
    return bound;
}

std::vector<Row> ActiveReport::readRows()
{
    // Rows already present in the data control are returned as a copy, and no connection is
    // opened.
    if (data_.Rows)
        return *data_.Rows;
    std::vector<Row> rows;
    // Only bound fields are read, each stored under its own name. A row therefore holds one pair
    // per bound text field, in section order, with a repeat when two fields bind the same column.
    const std::vector<QString> bound = BoundFields();
    try {
        jet::Recordset rs;
        rs.ActiveConnection = data_.ConnectionString.toStdString();
        rs.CursorLocation = jet::adUseClient;
        rs.CursorType = jet::adOpenStatic;
        rs.LockType = jet::adLockReadOnly;
        rs.Source = data_.Source.toStdString();
        rs.Open();
        // Checking IsOpen ends the loop at once when the statement opened no recordset.
        for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
            Row row;
            for (const QString& name : bound)
                row.emplace_back(name, QString::fromStdString(rs.Fields(name.toStdString()).toString()));
            rows.push_back(std::move(row));
        }
    } catch (const jet::Error& e) {
        qCWarning(lcReport) << "report data:" << e.what();
        bool cancel = false;
        const QString description = QString::fromStdString(e.what());
        Q_EMIT Error(int(e.code()), description, &cancel);
        if (!cancel)
            MsgBox(description, msgbox::Critical, Caption);
    }
    return rows;
}

void ActiveReport::Run()
{
    Run(readRows());
}

void ActiveReport::Run(const std::vector<Row>& rows)
{
    // A bound field takes its text from the given row, or empty text when there is no row. An
    // unbound field keeps its literal Text.
    auto fill = [](const ReportField& field, const Row* row) {
        FlowText flow{field.Name, field.Text, field.Style};
        if (!field.DataField.isEmpty())
            flow.text = row ? fieldText(*row, field.DataField) : QString();
        return flow;
    };
    std::vector<FlowText> flows;
    // Report header fields bind to the first row and report footer fields to the last. With no
    // rows, bound fields in all sections come out empty.
    const Row* first = rows.empty() ? nullptr : &rows.front();
    for (const ReportField& field : Section(SectionKind::ReportHeader).Fields)
        flows.push_back(fill(field, first));
    // Detail fields repeat for each row, so 3 rows with 2 detail fields add 6 flows after the
    // header's. Page header and footer fields never become flows; they are drawn as bands on every
    // page.
    for (const Row& row : rows)
        for (const ReportField& field : Section(SectionKind::Detail).Fields)
            flows.push_back(fill(field, &row));
    const Row* last = rows.empty() ? nullptr : &rows.back();
    for (const ReportField& field : Section(SectionKind::ReportFooter).Fields)
        flows.push_back(fill(field, last));

    PageSetup setup;
    setup.paper = A4();
    const double margin = fromTwips(MarginTwips);
    setup.margins = QMarginsF(margin, margin, margin, margin);
    auto band = [](const ReportSection& section) {
        PageBand b;
        b.height = fromTwips(section.Height);
        for (const ReportField& field : section.Fields)
            b.fields.push_back(BandText{field.Name, field.Text, field.Style, fromTwips(field.Top)});
        return b;
    };
    setup.header = band(Section(SectionKind::PageHeader));
    setup.footer = band(Section(SectionKind::PageFooter));

    // The text area is the paper width minus both margins, converted from report units to units of
    // DocumentDpi, which is what Formatted expects.
    const double width =
        (setup.paper.width() - setup.margins.left() - setup.margins.right()) * DocumentDpi / UnitsPerInch;
    // When Formatted is unset, or returns null, the layout falls back to the plain flows.
    std::unique_ptr<QTextDocument> document = Formatted ? Formatted(flows, width) : nullptr;
    layout_ = document ? std::make_unique<ReportLayout>(setup, std::move(flows), std::move(document))
                       : std::make_unique<ReportLayout>(setup, std::move(flows));
    // The viewer is given the new layout before start(), so it can show pages as they are laid
    // out.
    if (viewer_)
        viewer_->setDocument(layout_.get());
    layout_->start();
}

void ActiveReport::Show(QWidget* owner, bool modal)
{
    // Called for its side effect of making the window, because viewer_ is used directly below.
    Toolbar();
    ReportViewer* viewer = viewer_;
    // The window is reparented with the Dialog flag, so it stays a separate window that is owned
    // by owner.
    viewer->setParent(owner, viewer->windowFlags() | Qt::Dialog);
    viewer->setWindowTitle(Caption);
    viewer->setWindowIcon(Icon);
    viewer->setWindowFlag(Qt::WindowMinimizeButtonHint, MinButton);
    viewer->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    viewer->setWindowFlag(Qt::WindowCloseButtonHint, true);
    viewer->documentName = DocumentName;
    // The window is sized to 85% × 90% of the available area of the owner's screen, or of the
    // primary screen, and centred on that area.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        viewer->resize(int(area.width() * 0.85), int(area.height() * 0.9));
        viewer->move(area.center() - viewer->rect().center());
    }
    // A negative Zoom fits the page width; any other value is a percent, so 150 becomes 1.5.
    viewer->view()->setZoom(Zoom < 0 ? PageView::FitWidth : Zoom / 100.0);
    viewer->setModal(modal);
    // The report runs after the window exists, so Run hands the new layout straight to the viewer.
    Run();
    if (modal)
        viewer->exec();
    else
        viewer->show();
}

void ActiveReport::Unload()
{
    // done(Rejected) emits finished, which reaches closed() through the connection made in
    // Toolbar().
    if (viewer_)
        viewer_->done(QDialog::Rejected);
}

void ActiveReport::closed()
{
    // viewer_ is cleared first so that a later Toolbar() call makes a fresh window. The document
    // is detached before the layout is destroyed, because deletion of the window is only
    // scheduled.
    ReportViewer* viewer = viewer_;
    viewer_ = nullptr;
    if (viewer) {
        viewer->setDocument(nullptr);
        viewer->deleteLater();
    }
    layout_.reset();
    Q_EMIT Terminate();
}

} // namespace report
