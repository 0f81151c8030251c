// SPDX-License-Identifier: MIT
#include "report/ExportFormats.h"

#include "articles/ReadingExport.h"
#include "platform/report/Exports.h"
#include "platform/report/ReportLayout.h"

#include <QFileInfo>
#include <QStringList>

#include <array>
#include <optional>

namespace {

std::optional<FormattedArticle> formattedArticle(const report::ReportLayout& pages)
{
    return FormattedArticleIn(pages.flows());
}

// An article with local pictures is written through the reading view. Any other goes through the
// report's PDF exporter, whose error text is copied out even on success.
bool writePdf(report::ReportLayout& pages, const QString& path, const QString& title, QString& error)
{
    if (const auto article = formattedArticle(pages))
        return reading::WritePdf(article->title, article->text, path, error);
    report::PdfExport pdf;
    pdf.FileName = path;
    pdf.Title = title;
    const bool written = pdf.Export(pages);
    error = pdf.ErrorText();
    return written;
}

// Shared by the web page and web archive formats; `archive` alone chooses between the two outputs.
bool writeWeb(report::ReportLayout& pages, const QString& path, const QString& title, QString& error,
              bool archive)
{
    report::HtmlExport html;
    // Browsers no longer read HZ-GB-2312; the page is UTF-8 and says so.
    html.CharSet = QStringLiteral("UTF-8");
    html.Title = title;
    html.FileName = path;
    html.MHTOutput = archive;
    const bool written = html.Export(pages);
    error = html.ErrorText();
    return written;
}

bool writePage(report::ReportLayout& pages, const QString& path, const QString& title, QString& error)
{
    if (const auto article = formattedArticle(pages))
        return reading::WriteWebPage(article->title, article->text, path, error);
    return writeWeb(pages, path, title, error, false);
}

bool writeArchive(report::ReportLayout& pages, const QString& path, const QString& title, QString& error)
{
    if (const auto article = formattedArticle(pages))
        return reading::WriteWebArchive(article->title, article->text, path, error);
    return writeWeb(pages, path, title, error, true);
}

// The title is not used, and there is no reading-view path, so RTF is always made from the
// laid-out pages.
bool writeRtf(report::ReportLayout& pages, const QString& path, const QString&, QString& error)
{
    report::RtfExport rtf;
    rtf.FileName = path;
    const bool written = rtf.Export(pages);
    error = rtf.ErrorText();
    return written;
}

// The order sets the dialog's filter index: 1 is PDF, 2 web page, 3 web archive, 4 RTF.
// ExportFilter and ExportFormatAt both walk this same array, so they stay in step.
constexpr std::array<ExportFormat, 4> Formats{{
    {"PDF 文档 (*.pdf)", ".pdf", &writePdf},
    {"Web 页 (*.htm)", ".htm", &writePage},
    {"Web 档案，单一文件 (*.mht)", ".mht", &writeArchive},
    {"RTF 格式 (*.rtf)", ".rtf", &writeRtf},
}};

} // namespace

// When a field appears in several flows, the last one wins; a missing txtTitle leaves the title
// empty.
std::optional<FormattedArticle> FormattedArticleIn(const std::vector<report::FlowText>& flows)
{
    FormattedArticle found;
    for (const report::FlowText& flow : flows) {
        if (flow.field == QLatin1String("txtTitle"))
            found.title = flow.text;
        else if (flow.field == QLatin1String("txtContent"))
            found.text = flow.text;
    }
    if (!reading::HasLocalPictures(found.text))
        return std::nullopt;
    return found;
}

std::span<const ExportFormat> ExportFormats()
{
    return Formats;
}

const ExportFormat* ExportFormatAt(int filterIndex)
{
    // Index 0 and anything past the last format give null.
    if (filterIndex < 1 || filterIndex > int(Formats.size()))
        return nullptr;
    return &Formats[std::size_t(filterIndex - 1)];
}

// Pairs a description with its pattern, joined by '|', for example "PDF 文档 (*.pdf)|*.pdf|Web 页
// (*.htm)|*.htm|…".
QString ExportFilter()
{
    QStringList parts;
    for (const ExportFormat& format : Formats)
        parts << QString::fromUtf8(format.description) << QLatin1Char('*') + QLatin1String(format.extension);
    return parts.join(QLatin1Char('|'));
}

// Only the file name is examined, so a dot in a folder name does not count as an extension. For
// example "a." becomes "a.pdf" (the extension's own dot skipped), "a" becomes "a.pdf", and "a.txt"
// is kept as typed.
QString ExportFileName(const QString& chosenPath, const ExportFormat& format)
{
    const QString name = QFileInfo(chosenPath).fileName();
    if (name.endsWith(QLatin1Char('.')))
        return chosenPath + QLatin1String(format.extension + 1);
    if (!QFileInfo(name).suffix().isEmpty())
        return chosenPath;
    return chosenPath + QLatin1String(format.extension);
}
