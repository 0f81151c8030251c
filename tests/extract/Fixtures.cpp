// SPDX-License-Identifier: MIT
#include "Fixtures.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <vector>

namespace fixtures {

namespace {

// Sets the size in pixels rather than points, so glyph height in a picture is counted in image
// pixels whatever resolution the picture is later drawn at.
QFont cjkFont(int pixelSize)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    return font;
}

// Renders whatever draw paints into an in-memory A4 PDF; draw also gets the writer so it can start
// new pages.
QByteArray pdf(const std::function<void(QPdfWriter&, QPainter&)>& draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    draw(writer, painter);
    // Ending the painter finishes the PDF into the buffer. The return value is taken before the
    // painter's destructor runs, so without this call the bytes would be incomplete.
    painter.end();
    return buffer.data();
}

// The point size is scaled by the writer's 300 dpi: 14 pt is about 58 dots high, and each line
// moves down 14 * 8 = 112 dots from the first baseline at 300.
void drawLines(QPainter& painter, const QStringList& lines, int pointSize)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(pointSize);
    painter.setFont(font);
    int y = 300;
    for (const QString& line : lines) {
        painter.drawText(200, y, line);
        y += pointSize * 8;
    }
}

// Members go into the in-memory archive in list order, each closed before the next opens. Closing
// the archive writes the zip's central directory, so the buffer is read only after that.
QByteArray zip(const QList<std::pair<QString, QByteArray>>& members)
{
    QBuffer buffer;
    QuaZip archive(&buffer);
    archive.open(QuaZip::mdCreate);
    for (const auto& [name, bytes] : members) {
        QuaZipFile file(&archive);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(bytes);
        file.close();
    }
    archive.close();
    return buffer.data();
}

// Replaces &, <, > and double quotes, so a paragraph holding them still yields well-formed XML.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QStringList pictureLines()
{
    return {QStringLiteral("微信公众号文章截图"), QStringLiteral("今天分享青铜器保护方法")};
}

QStringList scanLines()
{
    return {QStringLiteral("扫描页面上的文字"), QStringLiteral("敦煌壁画修复记录")};
}

QStringList textPdfPage1()
{
    return {QStringLiteral("全文检索 Full text search"), QStringLiteral("量子纠缠 quantum entanglement")};
}

QStringList textPdfPage2()
{
    return {QStringLiteral("第二页 Second page"), QStringLiteral("黄河流域 Yellow River basin")};
}

QByteArray textPdf()
{
    return pdf([](QPdfWriter& writer, QPainter& painter) {
        drawLines(painter, textPdfPage1(), 14);
        writer.newPage();
        drawLines(painter, textPdfPage2(), 14);
    });
}

// The image is 20 pixel sizes wide and (2 per line + 2) high, so 2 lines at 22 pixels give 440 by
// 132. drawText takes a baseline, so the first line sits at y = 2 * pixelSize and the next one a
// line height lower.
QImage textPicture(const QStringList& lines, int pixelSize)
{
    const int lineHeight = pixelSize * 2;
    QImage image(pixelSize * 20, lineHeight * int(lines.size()) + pixelSize * 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setFont(cjkFont(pixelSize));
    int y = pixelSize * 2;
    for (const QString& line : lines) {
        painter.drawText(pixelSize, y, line);
        y += lineHeight;
    }
    return image;
}

QByteArray scannedPdf()
{
    // At 64 pixels the two lines make a 1280 by 384 image, drawn at its own size in 300 dpi dots
    // (about 4.3 inches wide). The page holds a picture and no text.
    const QImage page = textPicture(scanLines(), 64);
    return pdf([&](QPdfWriter&, QPainter& painter) {
        painter.drawImage(QRect(200, 200, page.width(), page.height()), page);
    });
}

QByteArray screenshotPng()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    textPicture(pictureLines(), 22).save(&buffer, "PNG");
    return bytes;
}

QStringList docxParagraphs()
{
    return {QStringLiteral("离散数学讲义 Discrete mathematics"), QStringLiteral("图论与组合 graph theory")};
}

QStringList odtParagraphs()
{
    return {QStringLiteral("朝花夕拾读书笔记"), QStringLiteral("The lighthouse keeper")};
}

// Writes only two parts: the content types and word/document.xml, with one paragraph and run per
// entry. xml:space="preserve" keeps each paragraph's leading and trailing spaces.
QByteArray docx(const QStringList& paragraphs)
{
    QString body;
    for (const QString& p : paragraphs)
        body += QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">") + escaped(p) +
                QStringLiteral("</w:t></w:r></w:p>");
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:body>") +
        body + QStringLiteral("</w:body></w:document>");
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    return zip({{QStringLiteral("[Content_Types].xml"), types},
                {QStringLiteral("word/document.xml"), document.toUtf8()}});
}

QByteArray odt(const QStringList& paragraphs)
{
    QString body;
    for (const QString& p : paragraphs)
        body += QStringLiteral("<text:p>") + escaped(p) + QStringLiteral("</text:p>");
    const QString content =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
            "<office:body><office:text>") +
        body + QStringLiteral("</office:text></office:body></office:document-content>");
    // mimetype is listed first, before content.xml.
    return zip({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.text")},
                {QStringLiteral("content.xml"), content.toUtf8()}});
}

// Computes the Levenshtein distance with a single row. For example, "abc" read as "abd" is one
// substitution, 1 / 3 ≈ 0.33, while "a" read as "xyz" gives 3 / 1, so the rate can exceed 1. An
// expected text that is empty or only whitespace gives 0 whatever was read.
double characterErrorRate(const QString& expected, const QString& read)
{
    auto bare = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (!c.isSpace())
                out += c;
        return out;
    };
    const QString a = bare(expected);
    const QString b = bare(read);
    // row[j] starts as j, the insertions that turn an empty prefix of a into the first j
    // characters of b.
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at j - 1, which overwriting row[j] would
        // otherwise lose.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] =
                std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return a.isEmpty() ? 0.0 : double(row.back()) / double(a.size());
}

} // namespace fixtures
