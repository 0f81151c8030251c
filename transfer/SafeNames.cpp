// SPDX-License-Identifier: MIT
#include "transfer/SafeNames.h"

#include <QRegularExpression>
#include <QStringList>

namespace safenames {

namespace {

bool reserved(const QString& name)
{
    // Matches a device name as the whole name, with or without any extension, in any letter case:
    // "NUL", "com1" and "Aux.txt" match, "console" does not.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

// Whole characters from the front while their UTF-8 form fits in `bytes`.
QString cutToBytes(const QString& text, int bytes)
{
    // Stops at the first character that would overflow rather than skipping it. Chinese characters
    // take 3 bytes each, so 160 bytes hold 53 of them (159 bytes).
    QString out;
    int used = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const int size = int(one.toUtf8().size());
        if (used + size > bytes)
            break;
        used += size;
        out += one;
    }
    return out;
}

} // namespace

QString safe(const QString& name, const QString& fallback)
{
    // Control characters, DEL and the nine listed characters each become '_'. simplified() then
    // collapses and trims whitespace before the byte cut. Trailing dots and spaces are stripped
    // after the cut, since the cut can expose them, then leading dots. ".." becomes the fallback,
    // which is returned as given, and "con.txt" becomes "_con.txt".
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            out += u'_';
        else
            out += c;
    }
    out = cutToBytes(out.simplified(), MaxBytes);
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    while (!out.isEmpty() && out.startsWith(u'.'))
        out.remove(0, 1);
    if (out.isEmpty())
        return fallback;
    if (reserved(out))
        out.prepend(u'_');
    return out;
}

QString Folder::claim(const QString& base, const QString& suffix)
{
    // The number goes between the safe base and the suffix, and names are compared in lower case:
    // with "note.html" taken, "NOTE" and ".html" yield "NOTE (2).html". Names passed to reserve()
    // count as taken too.
    const QString name = safe(base);
    QString candidate = name + suffix;
    for (int n = 2; taken_.contains(candidate.toLower()); ++n)
        candidate = name + QStringLiteral(" (%1)").arg(n) + suffix;
    taken_.insert(candidate.toLower());
    return candidate;
}

} // namespace safenames
