// SPDX-License-Identifier: MIT
#include "extract/Document.h"

#include "extract/OfficeDocuments.h"
#include "extract/PdfDocument.h"
#include "extract/TextDocuments.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace extract {

namespace {

enum class Kind { None, Pdf, Plain, Html, Markdown, Docx, Odt, Picture };

// Matches only the lower-cased last suffix and never looks at the bytes, so "Report.PDF" is a Pdf
// while "notes.tar.gz" or a name without a dot gives None.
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

namespace {

struct Radical
{
    char16_t radical;
    char32_t ideograph;
};

// Must stay sorted by radical, ascending, because ideographOf searches it with lower_bound.
constexpr Radical Radicals[] = {
#include "extract/RadicalTable.inc"
};

// The ideograph a radical stands for; nothing for any other character.
std::optional<char32_t> ideographOf(char16_t c)
{
    // lower_bound finds the first entry whose radical is not below c; the equality check then
    // rejects characters that fall between two entries.
    const auto at = std::lower_bound(std::begin(Radicals), std::end(Radicals), c,
                                     [](const Radical& r, char16_t key) { return r.radical < key; });
    if (at == std::end(Radicals) || at->radical != c)
        return std::nullopt;
    return at->ideograph;
}

} // namespace

QString plainCharacters(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        QString plain;
        // Only the CJK radical blocks and the Latin ligatures U+FB00..U+FB06 are rewritten; every
        // other character is left as it is.
        if (c >= 0x2E80 && c <= 0x2FDF) {
            if (const std::optional<char32_t> ideograph = ideographOf(c))
                plain = QString::fromUcs4(&*ideograph, 1);
        } else if (c >= 0xFB00 && c <= 0xFB06) {
            // The compatibility decomposition gives plain letters, so "ﬃ" (U+FB03) becomes the
            // three characters "ffi".
            plain = text.at(i).decomposition();
        }
        if (plain.isEmpty())
            continue;
        text.replace(i, 1, plain);
        // Steps over the inserted text so it is never rescanned: replacing "ﬃ" at i with "ffi"
        // adds 2 to i, and the loop's ++i lands just after the new "i".
        i += plain.size() - 1;
    }
    return text;
}

bool readable(const QString& fileName)
{
    return kindOf(fileName) != Kind::None;
}

// Kind::None falls out of the switch to nullptr; for every other kind the result is whatever the
// chosen reader returns for these bytes.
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
