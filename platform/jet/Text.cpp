// SPDX-License-Identifier: MIT
#include "platform/jet/Text.h"

#include "platform/jet/CaseFold.h"

#include <cstdio>

namespace jet::detail {
namespace {

char lowerChar(char c)
{
    // Only ASCII letters change, so the bytes of a multi-byte UTF-8 sequence (all above 0x7F) pass
    // through untouched.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Length in bytes of the UTF-8 sequence starting with c (1 for stray bytes).
std::size_t seqLength(unsigned char c)
{
    // Judged from the first byte alone. A continuation byte (0x80–0xBF) gives 1, so a scan that
    // lands inside a character still moves forward.
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

bool readNumber(std::string_view s, std::size_t& i, int maxDigits, int& out)
{
    int digits = 0;
    out = 0;
    // At most maxDigits digits are read: "12345" with maxDigits 4 yields 1234 and leaves i on the
    // '5'. With no digit, false is returned and i is unchanged.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < maxDigits) {
        out = out * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lowerChar(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Differing byte lengths never match. Only ASCII letters ignore case here.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    return true;
}

std::string trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

std::size_t utf8Length(std::string_view s)
{
    std::size_t n = 0;
    // Every byte except a continuation byte (10xxxxxx) is counted, so a two-byte 'é' counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::optional<std::string> normaliseDate(std::string_view in)
{
    std::string t = trim(in);
    std::string_view s = t;
    std::size_t i = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // The year must be exactly four digits at the very start: readNumber stops after four, and i
    // != 4 rejects fewer.
    if (!readNumber(s, i, 4, y) || i != 4 || i >= s.size() || (s[i] != '-' && s[i] != '/'))
        return std::nullopt;
    // The separator found after the year must also separate month and day, so "-" and "/" cannot
    // be mixed.
    const char sep = s[i++];
    if (!readNumber(s, i, 2, mo) || i >= s.size() || s[i] != sep)
        return std::nullopt;
    ++i;
    if (!readNumber(s, i, 2, d))
        return std::nullopt;
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T')
            return std::nullopt;
        // A run of spaces and/or 'T' may separate date and time. A missing time leaves hour,
        // minute and second at 0.
        while (i < s.size() && (s[i] == ' ' || s[i] == 'T'))
            ++i;
        if (!readNumber(s, i, 2, h) || i >= s.size() || s[i] != ':')
            return std::nullopt;
        ++i;
        if (!readNumber(s, i, 2, mi))
            return std::nullopt;
        if (i < s.size()) {
            if (s[i] != ':')
                return std::nullopt;
            ++i;
            // Seconds must end the text. After the minutes, anything but ':' is refused, so
            // trailing characters never pass.
            if (!readNumber(s, i, 2, se) || i != s.size())
                return std::nullopt;
        }
    }
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A four-digit year below 100 (e.g. "0099") is refused. February gets a 29th day only in a
    // leap year; digits alone cannot make a field negative.
    if (y < 100 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] + (mo == 2 && isLeap(y) ? 1 : 0) ||
        h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    char buf[64];
    // Each part is zero-padded to a fixed width, so a single-digit month or hour becomes two
    // digits, and a date without a time ends in "00:00:00".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
    return std::string(buf);
}

bool likeMatch(std::string_view rawText, std::string_view rawPattern)
{
    // Both sides are case-folded first, so non-ASCII letters compare by their folded bytes.
    const std::string foldedText = foldText(rawText), foldedPattern = foldText(rawPattern);
    const std::string_view text = foldedText, pattern = foldedPattern;
    // Iterative wildcard match with one backtrack point, stepping whole UTF-8 characters.
    std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        // A '%' records a backtrack point: the pattern position after it and the text position
        // where its run begins, initially empty.
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            const std::size_t tl = seqLength(static_cast<unsigned char>(text[t]));
            if (pattern[p] == '_') {
                t += tl;
                ++p;
                continue;
            }
            const std::size_t pl = seqLength(static_cast<unsigned char>(pattern[p]));
            // A literal matches only a character of the same byte length and equal bytes, apart
            // from ASCII case.
            if (tl == pl && equalsNoCase(text.substr(t, tl), pattern.substr(p, pl))) {
                t += tl;
                p += pl;
                continue;
            }
        }
        // On a mismatch, the latest '%' absorbs one more whole character and matching resumes
        // after it. For example, text "xab" and pattern "%b" retry at 'a', then match at 'b'.
        if (starP == std::string_view::npos)
            return false;
        starT += seqLength(static_cast<unsigned char>(text[starT]));
        t = starT;
        p = starP;
    }
    // Once the text is used up, trailing '%' match nothing; any other pattern left over means no
    // match.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

} // namespace jet::detail
