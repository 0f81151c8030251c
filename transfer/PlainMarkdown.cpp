// SPDX-License-Identifier: MIT
#include "transfer/PlainMarkdown.h"

#include <QStringList>

namespace plainmarkdown {

namespace {

// Characters that start or end inline markup anywhere in a line, or an entity.
bool marksInline(QChar c)
{
    static const QString Marks = QStringLiteral("\\`*_[]<>|~&!");
    return Marks.contains(c);
}

// A line whose first character would make it a heading, a quote, a list item, a rule, a code
// fence, a table row or the underline of a heading.
bool marksLineStart(QChar c)
{
    static const QString Marks = QStringLiteral("#>-+=:");
    return Marks.contains(c);
}

QString escapeLine(const QString& line)
{
    QString out;
    out.reserve(line.size() + 8);
    // Four spaces or a tab in front make a code block: the first of them becomes an entity, which
    // a reader shows as a space but does not count as indentation.
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u' ')
        ++start;
    const bool tab = start < line.size() && line.at(start) == u'\t';
    if (start >= 4 || tab) {
        out += QStringLiteral("&#32;");
        out += line.mid(1, start - (tab ? 0 : 1));
        if (tab)
            ++start;
    } else {
        out += line.left(start);
    }
    // "1." or "1)" in front makes a numbered list item.
    qsizetype digits = start;
    while (digits < line.size() && line.at(digits).isDigit() && line.at(digits).unicode() < 128)
        ++digits;
    const bool numbered =
        digits > start && digits < line.size() && (line.at(digits) == u'.' || line.at(digits) == u')');
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const bool first = i == start;
        if (marksInline(c) || (first && marksLineStart(c)) || (numbered && i == digits))
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QString fromPlainText(const QString& text)
{
    const QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const bool blank = line.trimmed().isEmpty();
        if (!blank)
            out += escapeLine(line);
        if (i + 1 == lines.size())
            break;
        // Within a paragraph a line break stays a line break (a backslash at the end of the line);
        // a blank line already ends the paragraph.
        const bool nextBlank = lines.at(i + 1).trimmed().isEmpty();
        if (!blank && !nextBlank)
            out += u'\\';
        out += u'\n';
    }
    return out;
}

} // namespace plainmarkdown
