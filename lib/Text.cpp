// SPDX-License-Identifier: MIT
// Text clean-up for SQL statements and for article content.
#include "lib/Scrivlet.h"

#include <array>
#include <utility>

namespace {

// Only the space character is trimmed, not other white space.
QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString Scrivlet::ChkStr(const QString& Str)
{
    if (Str.isEmpty())
        return QString();
    return trimSpaces(Str).remove(u'\'');
}

QString Scrivlet::ChkContent(const QString& Str)
{
    // The order is part of the behaviour: "&amp;" is decoded before the entities after it, so
    // "&amp;lt;" ends as "<".
    static const std::array<std::pair<const char16_t*, const char16_t*>, 11> Replacements{{
        {u"</P>", u"\r\n"},
        {u"<P>", u"\r\n"},
        {u"<BR>", u"\r\n"},
        {u"<br>", u"\r\n"},
        {u"</p>", u"\r\n"},
        {u"<p>", u"\r\n"},
        {u"&nbsp;", u" "},
        {u"&amp;", u"&"},
        {u"&quot;", u"\""},
        {u"&lt;", u"<"},
        {u"&gt;", u">"},
    }};
    QString text = Str;
    for (const auto& [find, replacement] : Replacements)
        text.replace(QString::fromUtf16(find), QString::fromUtf16(replacement), Qt::CaseSensitive);
    return text;
}
