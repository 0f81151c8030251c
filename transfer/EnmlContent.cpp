// SPDX-License-Identifier: MIT
#include "transfer/EnmlContent.h"

#include "store/PictureStore.h"
#include "transfer/HtmlText.h"
#include "transfer/XhtmlText.h"

#include <QRegularExpression>

namespace enml {

namespace {

// The XML declaration and doctype that fromStored puts before every <en-note> it writes, for plain
// and HTML articles alike.
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<!DOCTYPE en-note SYSTEM \"http://xml.evernote.com/pub/enml2.dtd\">");

// The attributes of a tag, except the named ones, as they were written (" a=\"1\" b=\"2\"").
QString otherAttributes(const QString& attributes, const QStringList& without)
{
    // Each match is one attribute with its leading whitespace: a name of word characters, colons
    // or dashes, then optionally '=' and a value in double quotes, in single quotes, or unquoted
    // up to whitespace, '>' or '/'. For " hash=\"ab\" width=10" with `without` holding "hash",
    // only " width=10" is kept, spelled as written.
    static const QRegularExpression attribute(
        QStringLiteral("\\s+([\\w:-]+)(\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>/]+))?"));
    QString kept;
    auto it = attribute.globalMatch(attributes);
    while (it.hasNext()) {
        const auto m = it.next();
        // Names are lowered before the lookup, so `without` must hold lower-case names; HASH is
        // then dropped just like hash.
        if (!without.contains(m.captured(1).toLower()))
            kept += m.captured(0);
    }
    return kept;
}

QString inside(const QString& document)
{
    // The capture holds "/" only when the opening tag closes itself, which stands for a note with
    // nothing inside.
    static const QRegularExpression opening(QStringLiteral("<en-note\\b[^>]*?(/?)>"));
    const auto start = opening.match(document);
    // Text with no <en-note> tag is returned whole.
    if (!start.hasMatch())
        return document;
    if (start.captured(1) == QLatin1String("/"))
        return {};
    const qsizetype from = start.capturedEnd();
    // The last closing tag is used. When there is none, `to` is -1, which is less than `from`, and
    // mid with -1 keeps everything after the opening tag.
    const qsizetype to = document.lastIndexOf(QLatin1String("</en-note>"));
    return document.mid(from, to < from ? -1 : to - from);
}

} // namespace

QString attachmentMarker(const QString& fileName)
{
    // The name is escaped once and used twice through %1, as the attribute value and in the
    // visible text. fromStored unescapes the attribute to find the attachment again.
    const QString name = htmltext::escape(fileName);
    return QStringLiteral("<span data-scrivora-attachment=\"%1\">[附件：%1]</span>").arg(name);
}

bool isHtml(const QString& content)
{
    // Any opening, closing or self-closing tag anywhere in the text counts. "a < b" does not
    // match, because a letter must follow '<' directly.
    static const QRegularExpression tag(QStringLiteral("<(/?[a-zA-Z][a-zA-Z0-9-]*)(\\s[^>]*)?/?>"));
    return tag.match(content).hasMatch();
}

Stored toStored(const QString& enmlDocument, const QHash<QString, Media>& media)
{
    Stored stored;
    QString body = inside(enmlDocument);
    // The text counts as plain only when the whole body is one <pre> with no '<' inside. Any
    // markup inside it, or anything but whitespace around it, sends the body down the HTML path
    // below.
    static const QRegularExpression plain(QStringLiteral("^\\s*<pre>([^<]*)</pre>\\s*$"));
    if (const auto m = plain.match(body); m.hasMatch()) {
        stored.content = htmltext::unescape(m.captured(1));
        stored.plainText = true;
        return stored;
    }
    static const QRegularExpression element(QStringLiteral("<en-media\\b([^>]*?)(/>|>\\s*</en-media>)"));
    const QString withMedia = htmltext::replaceEach(body, element, [&](const QRegularExpressionMatch& m) {
        // The hash is lowered to match the keys of `media`, which are lower-case hex.
        const QString hash = htmltext::attribute(m.captured(0), QStringLiteral("hash")).toLower();
        const auto found = media.constFind(hash);
        if (found == media.cend()) {
            // An unresolved hash is recorded in `missing`, and the element becomes a visible
            // placeholder so the rest of the note is still stored.
            stored.missing << hash;
            return std::optional<QString>(QStringLiteral("<span>[附件缺失]</span>"));
        }
        // A picture becomes an <img> that refers to the picture store. It keeps attributes such as
        // width but drops hash and type, which only ENML uses. Any other file becomes the
        // attachment marker.
        if (!found->pictureDigest.isEmpty())
            return std::optional<QString>(
                QStringLiteral("<img src=\"") + pictures::referenceTo(found->pictureDigest) + u'"' +
                otherAttributes(m.captured(1), {QStringLiteral("hash"), QStringLiteral("type")}) + u'>');
        return std::optional<QString>(attachmentMarker(found->fileName));
    });
    // Check boxes and encrypted parts have no HTML of their own.
    static const QRegularExpression todo(QStringLiteral("<en-todo\\b([^>]*?)(/>|>\\s*</en-todo>)"));
    QString withBoxes = htmltext::replaceEach(withMedia, todo, [](const QRegularExpressionMatch& m) {
        // Only checked="true" gives the ticked box; any other value, or no attribute, gives the
        // empty one.
        return std::optional<QString>(htmltext::attribute(m.captured(0), QStringLiteral("checked")) ==
                                              QLatin1String("true")
                                          ? QStringLiteral("☑")
                                          : QStringLiteral("☐"));
    });
    // Because the pattern is lazy and '.' matches line breaks, each match ends at the first
    // closing tag. Two encrypted parts with text between them are therefore replaced one by one,
    // even across lines.
    static const QRegularExpression crypt(QStringLiteral("<en-crypt\\b[^>]*>.*?</en-crypt>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    withBoxes.replace(crypt, QStringLiteral("<span>[加密内容，未能导入]</span>"));
    stored.content = withBoxes;
    return stored;
}

QString fromStored(const QString& content, bool plainText, const QHash<QString, Resource>& pictureTable,
                   const QHash<QString, Resource>& attachments)
{
    // Plain text is wrapped in one <pre> inside <en-note>, the shape toStored's plain pattern
    // looks for, so a plain article comes back as plain.
    if (plainText)
        return Header + QStringLiteral("<en-note><pre>") + htmltext::escape(content) +
               QStringLiteral("</pre></en-note>");
    // The pattern matches <img …> and <img …/> in any case. The capture holds the attributes
    // without the closing slash, because the lazy part stops before the optional '/'.
    static const QRegularExpression picture(QStringLiteral("<img\\b([^>]*?)/?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The note's text is an XML document: HTML that is not well-formed XML is written as XML first.
    const QString out =
        htmltext::replaceEach(xhtml::fromHtml(content), picture, [&](const QRegularExpressionMatch& m) {
            const auto digest = pictures::digestIn(htmltext::attribute(m.captured(0), QStringLiteral("src")));
            // If the src holds no picture digest, or a digest missing from the table, the lookup
            // yields no <en-media>.
            const auto found = digest ? pictureTable.constFind(*digest) : pictureTable.cend();
            if (found == pictureTable.cend())
                return std::optional<QString>();
            return std::optional<QString>(
                QStringLiteral("<en-media type=\"%1\" hash=\"%2\"").arg(found->mimeType, found->md5) +
                otherAttributes(m.captured(1), {QStringLiteral("src")}) + QStringLiteral("/>"));
        });
    static const QRegularExpression marker(
        QStringLiteral("<span data-scrivora-attachment=\"([^\"]*)\">[^<]*</span>"));
    // Markers made by attachmentMarker are found by their attribute. The name is unescaped before
    // the lookup, undoing the escaping done there.
    const QString withMedia = htmltext::replaceEach(out, marker, [&](const QRegularExpressionMatch& m) {
        const auto found = attachments.constFind(htmltext::unescape(m.captured(1)));
        if (found == attachments.cend())
            return std::optional<QString>();
        return std::optional<QString>(
            QStringLiteral("<en-media type=\"%1\" hash=\"%2\"/>").arg(found->mimeType, found->md5));
    });
    // The same header and wrapper as the plain case, so both kinds of text become complete ENML
    // documents.
    return Header + QStringLiteral("<en-note>") + withMedia + QStringLiteral("</en-note>");
}

} // namespace enml
