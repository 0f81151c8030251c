// SPDX-License-Identifier: MIT
// A report: five sections of text fields, some bound to the fields of a data control's rows,
// laid out on A4 pages and shown in a preview window with a built-in toolbar.
#pragma once

#include "platform/report/ReportLayout.h"
#include "platform/report/ViewerTools.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;
class QWidget;

namespace report {

class ReportViewer;

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

struct ReportField
{
    QString Name;
    QString DataField; // bound to this field of the rows; empty for a literal or an expression
    QString Text;      // literal text, or "=" followed by an expression (page header and footer)
    TextStyle Style;
    double Top = 0; // twips, within a page header or footer
};

struct ReportSection
{
    SectionKind Kind;
    QString Name;
    double Height = 0; // twips; page header and footer keep this height on every page
    std::vector<ReportField> Fields;
};

using Row = std::vector<std::pair<QString, QString>>; // field name, text

// Where the rows come from: rows copied out beforehand, or else a connection string and a
// statement opened when the report runs.
struct DataControl
{
    QString Name;
    QString ConnectionString;
    QString Source;
    // When set, the report shows these rows and opens no connection of its own.
    std::optional<std::vector<Row>> Rows;
};

class ActiveReport : public QObject
{
    Q_OBJECT
public:
    explicit ActiveReport(QObject* parent = nullptr);
    ~ActiveReport() override;

    ReportSection& Section(SectionKind kind);
    DataControl& Data() { return data_; }

    QString Caption;
    QIcon Icon;
    bool ShowInTaskbar = true;
    bool MinButton = true;
    qint16 Zoom = 100; // percent; -1 fits the page width
    QString DocumentName;
    double MarginTwips = 1440;
    // Makes a formatted document (text with pictures) of a run's flows, to be shown and printed
    // instead of them; null keeps the flows as text. The width is the text area's, in units of
    // DocumentDpi.
    std::function<std::unique_ptr<QTextDocument>(const std::vector<FlowText>& flows, double width)> Formatted;

    // The preview window's tools; the window is made on first use and lives until unloaded.
    ViewerTools& Toolbar();
    ReportViewer* Viewer() const;
    // Runs the report and shows its pages; modal blocks until the window closes.
    void Show(QWidget* owner, bool modal = true);
    // Closes the preview window; Terminate follows.
    void Unload();

    // The data fields the report's text fields are bound to, in section order.
    std::vector<QString> BoundFields() const;

    // Reads the rows and lays out the first page; the rest follows on the event loop.
    void Run();
    // Lays out pages from rows given directly instead of from the data control.
    void Run(const std::vector<Row>& rows);
    // The pages of the last run, or null before a run.
    ReportLayout* Pages() const { return layout_.get(); }

Q_SIGNALS:
    void ToolbarClick(report::Tool* tool);
    // An error while running; a handler sets *cancelDisplay to keep the report's own message away.
    void Error(int number, const QString& description, bool* cancelDisplay);
    void Terminate();

private:
    std::vector<Row> readRows();
    void closed();

    std::vector<ReportSection> sections_;
    DataControl data_;
    QPointer<ReportViewer> viewer_;
    std::unique_ptr<ReportLayout> layout_;
};

} // namespace report
