// SPDX-License-Identifier: MIT
#include "extract/Document.h"

#include "extract/OfficeDocuments.h"
#include "extract/PdfDocument.h"
#include "extract/TextDocuments.h"

#include <QFileInfo>

namespace extract {

namespace {

enum class Kind { None, Pdf, Plain, Html, Markdown, Docx, Odt, Picture };

Kind kindOf(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    static const std::pair<const char*, Kind> kinds[] = {
        {"pdf", Kind::Pdf},           {"txt", Kind::Plain},    {"text", Kind::Plain},
        {"log", Kind::Plain},         {"csv", Kind::Plain},    {"htm", Kind::Html},
        {"html", Kind::Html},         {"xhtml", Kind::Html},   {"md", Kind::Markdown},
        {"markdown", Kind::Markdown}, {"docx", Kind::Docx},    {"odt", Kind::Odt},
        {"png", Kind::Picture},       {"jpg", Kind::Picture},  {"jpeg", Kind::Picture},
        {"bmp", Kind::Picture},       {"gif", Kind::Picture},  {"tif", Kind::Picture},
        {"tiff", Kind::Picture},      {"webp", Kind::Picture},
    };
    for (const auto& [name, kind] : kinds)
        if (ext == QLatin1String(name))
            return kind;
    return Kind::None;
}

} // namespace

bool readable(const QString& fileName)
{
    return kindOf(fileName) != Kind::None;
}

std::unique_ptr<Document> openDocument(const QByteArray& bytes, const QString& fileName)
{
    switch (kindOf(fileName)) {
    case Kind::Pdf:
        return openPdf(bytes);
    case Kind::Plain:
        return openPlainText(bytes);
    case Kind::Html:
        return openHtml(bytes);
    case Kind::Markdown:
        return openMarkdown(bytes);
    case Kind::Docx:
        return openDocx(bytes);
    case Kind::Odt:
        return openOdt(bytes);
    case Kind::Picture:
        return openPicture(bytes);
    case Kind::None:
        break;
    }
    return nullptr;
}

} // namespace extract
