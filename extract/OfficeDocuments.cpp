// SPDX-License-Identifier: MIT
#include "extract/OfficeDocuments.h"

#include "extract/TextDocuments.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamReader>

namespace extract {

// Reads the archive from memory through a QBuffer. A byte array that is not a zip, a missing
// member, or a member that can not be opened or read each gives nullopt.
std::optional<QByteArray> zipMember(const QByteArray& archive, const QString& name)
{
    QBuffer buffer;
    buffer.setData(archive);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    if (!zip.setCurrentFile(name))
        return std::nullopt;
    QuaZipFile member(&zip);
    if (!member.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = member.readAll();
    member.close();
    // The error is checked after close because minizip reports a CRC mismatch when the member is
    // closed, so a damaged member gives nothing rather than corrupt bytes.
    if (member.getZipError() != UNZ_OK)
        return std::nullopt;
    return bytes;
}

namespace {

// Compares local names only, so the w: or text: prefix is ignored and an element with the same
// local name in any namespace matches too.
bool named(const QXmlStreamReader& xml, const char* localName)
{
    return xml.name() == QLatin1String(localName);
}

// word/document.xml: runs of text (w:t) inside paragraphs (w:p), tabs and line breaks.
QString docxText(const QByteArray& xmlBytes)
{
    QXmlStreamReader xml(xmlBytes);
    QString out;
    // Only character data inside a t element is kept, so text held in other elements is skipped.
    bool inText = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (named(xml, "t"))
                inText = true;
            else if (named(xml, "tab"))
                out += QChar(u'\t');
            else if (named(xml, "br") || named(xml, "cr"))
                out += QChar(u'\n');
            break;
        case QXmlStreamReader::EndElement:
            if (named(xml, "t"))
                inText = false;
            else if (named(xml, "p"))
                out += QChar(u'\n');
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                out += xml.text();
            break;
        default:
            break;
        }
    }
    // A malformed document gives an empty string rather than the text read up to the error.
    return xml.hasError() ? QString() : out;
}

// content.xml: paragraphs and headings (text:p, text:h) with their spans, spaces (text:s),
// tabs and line breaks.
QString odtText(const QByteArray& xmlBytes)
{
    QXmlStreamReader xml(xmlBytes);
    QString out;
    // Counts open paragraphs and headings, because ODT nests them (a note's paragraph sits inside
    // a paragraph). Characters, spaces, tabs and breaks outside any of them are ignored.
    int paragraphs = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (named(xml, "p") || named(xml, "h"))
                ++paragraphs;
            else if (paragraphs > 0 && named(xml, "s"))
                out += QString(qMax(1, xml.attributes().value(QLatin1String("text:c")).toInt()), QChar(u' '));
            else if (paragraphs > 0 && named(xml, "tab"))
                out += QChar(u'\t');
            else if (paragraphs > 0 && named(xml, "line-break"))
                out += QChar(u'\n');
            break;
        case QXmlStreamReader::EndElement:
            // Each closing paragraph or heading ends a line, so a nested paragraph writes its own
            // newline before the outer one's.
            if ((named(xml, "p") || named(xml, "h")) && paragraphs > 0) {
                --paragraphs;
                out += QChar(u'\n');
            }
            break;
        case QXmlStreamReader::Characters:
            if (paragraphs > 0)
                out += xml.text();
            break;
        default:
            break;
        }
    }
    return xml.hasError() ? QString() : out;
}

// Shared by both formats: it takes one XML member, turns it into text with the given reader and
// wraps that as a single-page TextDocument. A missing member gives no document, while malformed
// XML gives a document with empty text.
std::unique_ptr<Document> officeDocument(const QByteArray& bytes, const QString& member,
                                         QString (*read)(const QByteArray&))
{
    const std::optional<QByteArray> xml = zipMember(bytes, member);
    if (!xml)
        return nullptr;
    QString text = read(*xml);
    // PageEnd separates stored pages, so any form feed in the document becomes a line break and
    // the text stays one page.
    text.replace(PageEnd, QChar(u'\n'));
    return std::make_unique<TextDocument>(text);
}

} // namespace

std::unique_ptr<Document> openDocx(const QByteArray& bytes)
{
    return officeDocument(bytes, QStringLiteral("word/document.xml"), &docxText);
}

std::unique_ptr<Document> openOdt(const QByteArray& bytes)
{
    return officeDocument(bytes, QStringLiteral("content.xml"), &odtText);
}

} // namespace extract
