// SPDX-License-Identifier: MIT
#include "transfer/HtmlText.h"

#include <QHash>
#include <QRegularExpression>

namespace htmltext {

QString escape(const QString& text)
{
    return text.toHtmlEscaped();
}

// Only matches that get a replacement are copied into out. last marks the end of the last replaced
// match, so text between kept matches is carried over unchanged.
QString replaceEach(const QString& text, const QRegularExpression& pattern,
                    const std::function<std::optional<QString>(const QRegularExpressionMatch&)>& replacement)
{
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const std::optional<QString> made = replacement(m);
        if (!made)
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += *made;
        last = m.capturedEnd();
    }
    // When nothing was replaced, the original text is returned without copying.
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

QString unescape(const QString& text)
{
    // Text without '&' has no references, so it is returned as it is.
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression reference(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    return replaceEach(text, reference, [](const QRegularExpressionMatch& m) -> std::optional<QString> {
        const QString name = m.captured(1);
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            // "&#x4e2d;" is read as hex 0x4e2d and "&#21543;" as decimal; each yields one
            // character.
            const char32_t code = char32_t(hex ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt());
            return QString::fromUcs4(&code, 1);
        }
        // Only these six names are known; any other named reference, such as &copy;, stays in the
        // text unchanged.
        static const QHash<QString, QString> named{
            {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
            {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
            {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xa0))},
        };
        const auto found = named.constFind(name);
        return found == named.cend() ? std::nullopt : std::optional<QString>(*found);
    });
}

QString attribute(const QString& tag, const QString& name)
{
    // The name must follow whitespace, so looking up src does not match data-src. Groups 2, 3 and
    // 4 hold a double-quoted, single-quoted or unquoted value.
    const QRegularExpression pattern(QStringLiteral("\\s%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))")
                                         .arg(QRegularExpression::escape(name)),
                                     QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(tag);
    if (!m.hasMatch())
        return {};
    for (int group : {2, 3, 4})
        if (m.capturedStart(group) >= 0)
            return unescape(m.captured(group));
    return {};
}

QString elementText(const QString& html, const QString& tag)
{
    // The non-greedy match takes the first element and stops at its first closing tag, so a nested
    // element of the same name cuts the text short.
    const QRegularExpression pattern(QStringLiteral("<%1\\b[^>]*>(.*?)</%1\\s*>").arg(tag),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = pattern.match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The first meta tag whose name or property equals the given name, ignoring case, decides the
// result.
QString metaContent(const QString& html, const QString& name)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto it = meta.globalMatch(html);
    while (it.hasNext()) {
        const QString tag = it.next().captured(0);
        if (attribute(tag, QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0 ||
            attribute(tag, QStringLiteral("property")).compare(name, Qt::CaseInsensitive) == 0)
            return attribute(tag, QStringLiteral("content"));
    }
    return {};
}

} // namespace htmltext
