// SPDX-License-Identifier: MIT
#include "report/ArticleReport.h"

#include "articles/ReadingExport.h"
#include "lib/ScrivletLib.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ToolIcons.h"
#include "platform/ui/MsgBox.h"
#include "report/ExportFormats.h"
#include "store/Global.h"
#include "store/ReasonText.h"
#include "store/ReportStore.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextDocument>
#include <optional>

// Every preview and export message below is logged under this category.
Q_LOGGING_CATEGORY(lcPreview, "scrivora.preview")

report::ActiveReport& RePort1()
{
    // The lambda runs once, on first use. The report is parented to the application object and is
    // reused by every later preview.
    static report::ActiveReport* instance = [] {
        auto* r = new report::ActiveReport(qApp);
        using report::SectionKind;
        r->Section(SectionKind::ReportHeader).Name = QStringLiteral("ReportHeader");
        r->Section(SectionKind::ReportHeader)
            .Fields.push_back({QStringLiteral("txtTitle"), QStringLiteral("Title"), QString(),
                               report::TextStyle{QStringLiteral("楷体_GB2312"), 18, false, Qt::AlignHCenter,
                                                 1.2, report::fromTwips(360)}});
        r->Section(SectionKind::PageHeader).Name = QStringLiteral("PageHeader");
        r->Section(SectionKind::Detail).Name = QStringLiteral("Detail");
        r->Data().Name = QStringLiteral("Data1");
        // The Title and Content data fields named here are the ones PreviewArticle asks the store
        // for, through BoundFields.
        r->Section(SectionKind::Detail)
            .Fields.push_back(
                {QStringLiteral("txtContent"), QStringLiteral("Content"), QString(),
                 report::TextStyle{QStringLiteral("宋体"), 10.5, false, Qt::AlignLeft, 1.5, 0}});
        auto& footer = r->Section(SectionKind::PageFooter);
        footer.Name = QStringLiteral("PageFooter");
        footer.Height = 600;
        // The expression builds the page number with a dash on each side, for example "- 3 -".
        footer.Fields.push_back(
            {QStringLiteral("txtPageNumber"), QString(), QStringLiteral("=\"- \"&Rpt.PageNumber&\" -\""),
             report::TextStyle{QStringLiteral("宋体"), 9, false, Qt::AlignHCenter, 1.0, 0}, 240});
        r->Section(SectionKind::ReportFooter).Name = QStringLiteral("ReportFooter");
        // A formatted article is shown and printed as the reading view shows it, with its pictures.
        r->Formatted = [](const std::vector<report::FlowText>& flows,
                          double width) -> std::unique_ptr<QTextDocument> {
            if (const std::optional<FormattedArticle> article = FormattedArticleIn(flows))
                return reading::NewPrintDocument(article->title, article->text, width);
            return nullptr;
        };
        QObject::connect(r, &report::ActiveReport::ToolbarClick, r, &ActiveReport_ToolbarClick);
        QObject::connect(r, &report::ActiveReport::Error, r, &ActiveReport_Error);
        QObject::connect(r, &report::ActiveReport::Terminate, r, &ActiveReport_Terminate);
        return r;
    }();
    return *instance;
}

// Every Item(n) change is made before the two inserts, so the numbers refer to the built-in
// toolbar as it is. Inserting at 0 first would shift each of them by one.
void ApplyToolbarChanges(report::ViewerTools& tools)
{
    tools.Item(0)->setVisible(false);
    tools.Item(2)->setCaption(QStringLiteral("打印(&P)..."));
    tools.Item(2)->setToolTip(QStringLiteral("打印"));
    const std::pair<int, const char*> tips[] = {{4, "复制"},  {6, "查找"},  {8, "单页"},    {9, "多页"},
                                                {11, "缩小"}, {12, "放大"}, {15, "上一页"}, {16, "下一页"},
                                                {19, "后退"}, {20, "前进"}};
    for (const auto& [position, tip] : tips)
        tools.Item(position)->setToolTip(QString::fromUtf8(tip));
    tools.Item(19)->setCaption(QStringLiteral("后退"));
    tools.Item(20)->setCaption(QStringLiteral("前进"));

    report::Tool* saveAs = tools.Insert(0, QString(), SaveAsTool);
    saveAs->setToolTip(QStringLiteral("另存为"));
    saveAs->setPicture(report::DrawToolIcon(report::ToolIcon::SaveAs));
    // Position 22 counts the save-as tool just inserted at 0. The IDs SaveAsTool and CloseTool are
    // what ActiveReport_ToolbarClick compares against.
    report::Tool* close = tools.Insert(22, QStringLiteral("关闭"), CloseTool);
    close->setToolTip(QStringLiteral("关闭"));
    close->setPicture(report::DrawToolIcon(report::ToolIcon::Close));
}

void PreviewArticle(const QString& id, QWidget* owner)
{
    // The data row and the toolbar changes are applied again on every call, because the same
    // report object serves every preview.
    report::ActiveReport& report = RePort1();
    // The row is copied in one data operation that ends here: while the window is open the data
    // file is at rest and every other operation (a save, the text-index build) commits on its own.
    const std::optional<report::Row> row = ReportStore::ArticleFields(id, report.BoundFields());
    // The caption is set only when the row has a Title field. For example the title "Notes" in a
    // window titled "Main" gives "Notes (预览) - Main", and ExportReport later removes " (预览)" from
    // it.
    if (row)
        for (const auto& [name, text] : *row)
            if (name == QLatin1String("Title"))
                report.Caption = text + QStringLiteral(" (预览) - ") + owner->windowTitle();
    // When the article is not found, the report gets no rows.
    report.Data().Rows = row ? std::vector<report::Row>{*row} : std::vector<report::Row>{};
    ApplyToolbarChanges(report.Toolbar());
    report.Icon = owner->windowIcon();
    report.ShowInTaskbar = false;
    report.MinButton = false;
    report.Zoom = -1;
    report.DocumentName = QStringLiteral("报表文档");
    report.Show(owner, true);
}

void ActiveReport_ToolbarClick(report::Tool* tool)
{
    report::ActiveReport& report = RePort1();
    if (tool->ID() == SaveAsTool) {
        // The save dialog belongs to the preview window, which is the one the user looks at.
        report::ReportViewer* viewer = report.Viewer();
        // With no viewer the owner handle passed on is 0.
        ExportReport(viewer ? viewer->winId() : 0, report, report.Caption);
    } else if (tool->ID() == CloseTool) {
        // Unload closes the preview; ActiveReport_Terminate then only logs.
        report.Unload();
    }
}

// Errors are only logged. cancelDisplay is set to true for every error number.
void ActiveReport_Error(int number, const QString& description, bool* cancelDisplay)
{
    qCWarning(lcPreview) << "report error" << number << description;
    *cancelDisplay = true;
}

void ActiveReport_Terminate()
{
    // Nothing of the data file is held: the row was copied before the window showed.
    qCDebug(lcPreview) << "preview closed";
}

void ExportReport(WId owner, report::ActiveReport& report, const QString& caption)
{
    _Scrivlet& lib = Global::Lib();
    // Passed by reference to ShowSave. Its value afterwards goes to ExportFormatAt, which counts
    // from 1.
    qint16 filterIndex = 0;
    const QString path = lib.ShowSave(owner, QString(), ExportFlags, ExportFilter(), filterIndex,
                                      QStringLiteral("另存为"), QString(), QString());
    const ExportFormat* format = ExportFormatAt(filterIndex);
    // A cancelled dialog (empty path), an index with no format, or a report with no pages ends the
    // export silently.
    if (path.isEmpty() || !format || !report.Pages())
        return;

    const QString target = ExportFileName(path, *format);
    // Removes the preview marker that PreviewArticle put into the caption, so the exported
    // document carries only the article part of the title.
    const QString title = QString(caption).remove(QStringLiteral(" (预览)"));
    QString error;
    // The write returns a bool instead of throwing, so the wait cursor is always restored on the
    // next line.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = format->write(*report.Pages(), target, title, error);
    QGuiApplication::restoreOverrideCursor();
    if (!written) {
        qCWarning(lcPreview) << "export failed" << target << error;
        MsgBox(
            QStringLiteral("导出失败，文件没有保存：\n%1\n\n原因：%2").arg(target, reasons::ForUser(error)),
            msgbox::Critical, QStringLiteral("错误"));
        return;
    }
    qCInfo(lcPreview) << "exported" << target;
    const QString done = QStringLiteral("已导出到：") + target;
    // The note goes to the preview's status line when a viewer exists; otherwise a message box is
    // shown.
    if (report::ReportViewer* viewer = report.Viewer())
        viewer->showNote(done);
    else
        MsgBox(done, msgbox::Information, caption);
}
