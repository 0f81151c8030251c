// SPDX-License-Identifier: MIT
#include "platform/report/Exports.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace report {
namespace {

// Builds the font-family list: FaceFamilies' names, then the face itself, each quoted, with
// generic serif last. A face "X" with no mapped families gives "X", serif.
QString cssFamilies(const QString& face)
{
    QStringList families = FaceFamilies(face);
    families << face;
    QStringList names;
    for (const QString& family : families)
        names << QLatin1Char('"') + family + QLatin1Char('"');
    names << QStringLiteral("serif");
    return names.join(QStringLiteral(", "));
}

// Centre is checked before right. Every other alignment, justified included, becomes left.
QString cssAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Lines of base64, 76 characters each, as mail readers expect.
QByteArray base64Lines(const QByteArray& data)
{
    // Each line of 76 characters gets CRLF, so 100 encoded characters become lines of 76 and 24.
    // The reserve allows two bytes per full line, plus two for the last.
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

QString HtmlExport::OutputFile() const
{
    // A set FileName overrides the folder, the prefix and the archive setting.
    if (!FileName.isEmpty())
        return FileName;
    QString folder = OutputPath;
    // A separator is added only when it is missing, so "out" and "out/" both give "out/rep.htm".
    // An empty OutputPath leaves the name relative.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + FileNamePrefix + (MHTOutput ? QStringLiteral(".mht") : QStringLiteral(".htm"));
}

QByteArray HtmlExport::Page(const ReportLayout& layout) const
{
    QString html;
    html +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"") +
        CharSet.toHtmlEscaped() + QStringLiteral("\">\n<title>") + Title.toHtmlEscaped() +
        QStringLiteral("</title>\n<style>\n") +
        QStringLiteral(
            "body { margin: 2em auto; max-width: 46em; padding: 0 1.5em; background: #fff; color: #000; }\n");
    // One CSS class is made per distinct field name, using the style of that field's first flow.
    // Later flows of the same field reuse that rule.
    QStringList styled;
    for (const FlowText& flow : layout.flows()) {
        if (styled.contains(flow.field))
            continue;
        styled << flow.field;
        // spaceAfter is scaled by 72/1200, so 1200 units become 72pt; line-height is 1.3 times
        // lineSpacing.
        html +=
            QStringLiteral(
                ".%1 { font-family: %2; font-size: %3pt; font-weight: %4; text-align: %5; "
                "line-height: %6; white-space: pre-wrap; overflow-wrap: anywhere; margin: 0 0 %7pt 0; }\n")
                .arg(flow.field, cssFamilies(flow.style.face), QString::number(flow.style.points),
                     flow.style.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                     cssAlignment(flow.style.alignment), QString::number(1.3 * flow.style.lineSpacing),
                     QString::number(flow.style.spaceAfter * 72.0 / 1200.0));
    }
    html += QStringLiteral("</style>\n</head>\n<body>\n");
    // Each flow becomes one div, in flow order, with its text HTML-escaped. The pre-wrap rule
    // keeps its line breaks.
    for (const FlowText& flow : layout.flows())
        html += QStringLiteral("<div class=\"") + flow.field + QStringLiteral("\">") +
                flow.text.toHtmlEscaped() + QStringLiteral("</div>\n");
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

bool HtmlExport::Export(const ReportLayout& layout)
{
    error_.clear();
    const QByteArray page = Page(layout);
    QByteArray bytes;
    if (!MHTOutput) {
        bytes = page;
    } else {
        // The page inside the archive is named from the output's base name, so "out/rep.mht" gives
        // "rep.htm" in Content-Location.
        const QString pageName = QFileInfo(OutputFile()).completeBaseName() + QStringLiteral(".htm");
        // The boundary is 24 hex digits of the page's MD5, so the same page always gets the same
        // boundary.
        const QByteArray boundary =
            "----=_NextPart_" + QCryptographicHash::hash(page, QCryptographicHash::Md5).toHex().left(24);
        // The title goes into an encoded-word Subject so non-ASCII text survives in the header.
        // The page travels as base64 lines, and the closing boundary ends with "--".
        bytes = "From: <Saved by Scrivora>\r\n"
                "Subject: =?utf-8?B?" +
                Title.toUtf8().toBase64() +
                "?=\r\n"
                "MIME-Version: 1.0\r\n"
                "Content-Type: multipart/related;\r\n"
                "\ttype=\"text/html\";\r\n"
                "\tboundary=\"" +
                boundary +
                "\"\r\n\r\n"
                "This is a multi-part message in MIME format.\r\n\r\n"
                "--" +
                boundary +
                "\r\n"
                "Content-Type: text/html; charset=\"utf-8\"\r\n"
                "Content-Transfer-Encoding: base64\r\n"
                "Content-Location: file:///" +
                QUrl::toPercentEncoding(pageName) + "\r\n\r\n" + base64Lines(page) + "\r\n--" + boundary +
                "--\r\n";
    }
    // The write counts as a success only when every byte was written; on failure the reason is
    // left in error_.
    return WriteFileSafely(
        OutputFile(), [&](QIODevice& device) { return device.write(bytes) == bytes.size(); }, error_);
}

} // namespace report
