// SPDX-License-Identifier: MIT
#include "transfer/EnmlContent.h"

#include "store/PictureStore.h"
#include "transfer/HtmlText.h"

#include <QRegularExpression>

namespace enml {

namespace {

const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<!DOCTYPE en-note SYSTEM \"http://xml.evernote.com/pub/enml2.dtd\">");

// The attributes of a tag, except the named ones, as they were written (" a=\"1\" b=\"2\"").
QString otherAttributes(const QString& attributes, const QStringList& without)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\s+([\\w:-]+)(\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>/]+))?"));
    QString kept;
    auto it = attribute.globalMatch(attributes);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!without.contains(m.captured(1).toLower()))
            kept += m.captured(0);
    }
    return kept;
}

QString inside(const QString& document)
{
    static const QRegularExpression opening(QStringLiteral("<en-note\\b[^>]*?(/?)>"));
    const auto start = opening.match(document);
    if (!start.hasMatch())
        return document;
    if (start.captured(1) == QLatin1String("/"))
        return {};
    const qsizetype from = start.capturedEnd();
    const qsizetype to = document.lastIndexOf(QLatin1String("</en-note>"));
    return document.mid(from, to < from ? -1 : to - from);
}

} // namespace

QString attachmentMarker(const QString& fileName)
{
    const QString name = htmltext::escape(fileName);
    return QStringLiteral("<span data-scrivora-attachment=\"%1\">[附件：%1]</span>").arg(name);
}

bool isHtml(const QString& content)
{
    static const QRegularExpression tag(QStringLiteral("<(/?[a-zA-Z][a-zA-Z0-9-]*)(\\s[^>]*)?/?>"));
    return tag.match(content).hasMatch();
}

Stored toStored(const QString& enmlDocument, const QHash<QString, Media>& media)
{
    Stored stored;
    QString body = inside(enmlDocument);
    static const QRegularExpression plain(QStringLiteral("^\\s*<pre>([^<]*)</pre>\\s*$"));
    if (const auto m = plain.match(body); m.hasMatch()) {
        stored.content = htmltext::unescape(m.captured(1));
        stored.plainText = true;
        return stored;
    }
    static const QRegularExpression element(QStringLiteral("<en-media\\b([^>]*?)(/>|>\\s*</en-media>)"));
    QString out;
    qsizetype last = 0;
    auto it = element.globalMatch(body);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(body).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString attributes = m.captured(1);
        const QString hash = htmltext::attribute(m.captured(0), QStringLiteral("hash")).toLower();
        const auto found = media.constFind(hash);
        if (found == media.cend()) {
            stored.missing << hash;
            out += QStringLiteral("<span>[附件缺失]</span>");
        } else if (!found->pictureDigest.isEmpty()) {
            out += QStringLiteral("<img src=\"") + pictures::referenceTo(found->pictureDigest) + u'"' +
                   otherAttributes(attributes, {QStringLiteral("hash"), QStringLiteral("type")}) + u'>';
        } else {
            out += attachmentMarker(found->fileName);
        }
    }
    out += QStringView(body).mid(last);
    // Check boxes and encrypted parts have no HTML of their own.
    static const QRegularExpression todo(QStringLiteral("<en-todo\\b([^>]*?)(/>|>\\s*</en-todo>)"));
    auto todos = todo.globalMatch(out);
    QString withBoxes;
    last = 0;
    while (todos.hasNext()) {
        const auto m = todos.next();
        withBoxes += QStringView(out).mid(last, m.capturedStart() - last);
        withBoxes += htmltext::attribute(m.captured(0), QStringLiteral("checked")) == QLatin1String("true")
                         ? QStringLiteral("☑")
                         : QStringLiteral("☐");
        last = m.capturedEnd();
    }
    withBoxes += QStringView(out).mid(last);
    static const QRegularExpression crypt(QStringLiteral("<en-crypt\\b[^>]*>.*?</en-crypt>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    withBoxes.replace(crypt, QStringLiteral("<span>[加密内容，未能导入]</span>"));
    stored.content = withBoxes;
    return stored;
}

QString fromStored(const QString& content, bool plainText, const QHash<QString, Resource>& pictureTable,
                   const QHash<QString, Resource>& attachments)
{
    if (plainText)
        return Header + QStringLiteral("<en-note><pre>") + htmltext::escape(content) +
               QStringLiteral("</pre></en-note>");
    static const QRegularExpression picture(QStringLiteral("<img\\b([^>]*?)/?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    auto it = picture.globalMatch(content);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto digest = pictures::digestIn(htmltext::attribute(m.captured(0), QStringLiteral("src")));
        const auto found = digest ? pictureTable.constFind(*digest) : pictureTable.cend();
        if (found == pictureTable.cend())
            continue;
        out += QStringView(content).mid(last, m.capturedStart() - last);
        out += QStringLiteral("<en-media type=\"%1\" hash=\"%2\"").arg(found->mimeType, found->md5) +
               otherAttributes(m.captured(1), {QStringLiteral("src")}) + QStringLiteral("/>");
        last = m.capturedEnd();
    }
    out += QStringView(content).mid(last);

    static const QRegularExpression marker(
        QStringLiteral("<span data-scrivora-attachment=\"([^\"]*)\">[^<]*</span>"));
    QString withMedia;
    last = 0;
    auto markers = marker.globalMatch(out);
    while (markers.hasNext()) {
        const auto m = markers.next();
        const auto found = attachments.constFind(htmltext::unescape(m.captured(1)));
        if (found == attachments.cend())
            continue;
        withMedia += QStringView(out).mid(last, m.capturedStart() - last);
        withMedia += QStringLiteral("<en-media type=\"%1\" hash=\"%2\"/>").arg(found->mimeType, found->md5);
        last = m.capturedEnd();
    }
    withMedia += QStringView(out).mid(last);
    return Header + QStringLiteral("<en-note>") + withMedia + QStringLiteral("</en-note>");
}

} // namespace enml
