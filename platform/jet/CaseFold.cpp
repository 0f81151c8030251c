// SPDX-License-Identifier: MIT
#include "platform/jet/CaseFold.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <vector>

namespace jet::detail {
namespace {

struct FoldPair
{
    std::uint32_t from, to;
};

constexpr FoldPair kFolds[] = {
#include "platform/jet/CaseFoldTable.inc"
};

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

std::size_t encodedLength(std::uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Quick answers before the table is searched: for each byte, whether it is an ASCII capital or
// the first byte of a character that folds (every other byte stays as it is, which keeps Chinese
// text on the fast path); for each character of the first plane, whether it folds.
struct FoldTables
{
    std::array<bool, 256> lead{};
    std::bitset<0x10000> folds;
    std::bitset<0x10000> targets;            // characters that others fold to
    std::vector<std::uint32_t> otherTargets; // the same beyond the first plane, sorted
    FoldTables()
    {
        for (int c = 'A'; c <= 'Z'; ++c)
            lead[std::size_t(c)] = true;
        for (const FoldPair& p : kFolds) {
            const std::uint32_t c = p.from;
            const unsigned first = c < 0x80      ? c
                                   : c < 0x800   ? 0xC0 | (c >> 6)
                                   : c < 0x10000 ? 0xE0 | (c >> 12)
                                                 : 0xF0 | (c >> 18);
            lead[first] = true;
            if (c < 0x10000)
                folds.set(c);
            if (p.to < 0x10000)
                targets.set(p.to);
            else
                otherTargets.push_back(p.to);
        }
        std::sort(otherTargets.begin(), otherTargets.end());
    }
};

const FoldTables& tables()
{
    static const FoldTables t;
    return t;
}

// Decodes the well-formed UTF-8 character at s[i]; 0 bytes when there is none.
std::size_t decode(const unsigned char* s, std::size_t n, std::size_t i, std::uint32_t& c)
{
    const unsigned b = s[i];
    auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b < 0xE0 && cont(1)) {
        c = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
        return 2;
    }
    if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
        c = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
        return c >= 0x800 && (c < 0xD800 || c > 0xDFFF) ? 3 : 0;
    }
    if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
        c = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
        return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

// Writes the UTF-8 form of c at out; answers its length.
std::size_t encodeAt(std::uint32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The folded form of the character or byte at s[i]: its bytes in `unit`; answers how many bytes
// of s it took.
std::size_t foldUnit(const unsigned char* s, std::size_t n, std::size_t i, char* unit, std::size_t& unitSize)
{
    const unsigned b = s[i];
    std::uint32_t c = 0;
    const std::size_t len = b < 0x80 || !tables().lead[b] ? 0 : decode(s, n, i, c);
    if (len == 0) {
        unit[0] = lowerAscii(char(b));
        unitSize = 1;
        return 1;
    }
    unitSize = encodeAt(foldChar(c), unit);
    return len;
}

// Folds text[from..] character by character, for text whose folding changes its length.
void foldSlowly(std::string_view text, std::size_t from, std::string& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    char unit[4];
    std::size_t unitSize = 0;
    for (std::size_t i = from; i < text.size();) {
        i += foldUnit(s, text.size(), i, unit, unitSize);
        out.append(unit, unitSize);
    }
}

} // namespace

std::uint32_t foldChar(std::uint32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c < 0x10000 && !tables().folds.test(c))
        return c;
    const auto* end = std::end(kFolds);
    const auto* it = std::lower_bound(std::begin(kFolds), end, c,
                                      [](const FoldPair& p, std::uint32_t v) { return p.from < v; });
    return it != end && it->from == c ? it->to : c;
}

void foldText(std::string_view text, std::string& out)
{
    // The text is copied whole and folded where it stands: almost every folding keeps the
    // character's length. At the first one that does not, the rest is folded character by
    // character.
    const auto& lead = tables().lead;
    const std::size_t base = out.size();
    const std::size_t n = text.size();
    out.append(text);
    auto* s = reinterpret_cast<unsigned char*>(out.data() + base);
    for (std::size_t i = 0; i < n;) {
        const unsigned b = s[i];
        if (!lead[b]) {
            ++i;
            continue;
        }
        if (b < 0x80) {
            s[i] = static_cast<unsigned char>(b + 32);
            ++i;
            continue;
        }
        std::uint32_t c = 0;
        const std::size_t len = decode(s, n, i, c);
        if (len == 0) {
            ++i;
            continue;
        }
        const std::uint32_t f = foldChar(c);
        if (f != c) {
            if (encodedLength(f) != len) {
                out.resize(base + i);
                foldSlowly(text, i, out);
                return;
            }
            encodeAt(f, reinterpret_cast<char*>(s + i));
        }
        i += len;
    }
}

std::string foldText(std::string_view text)
{
    std::string out;
    foldText(text, out);
    return out;
}

bool caseFree(std::string_view text)
{
    const FoldTables& t = tables();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned b = s[i];
        if (b < 0x80) {
            // Only "k" and "s" have other letters beyond ASCII folding to them (KELVIN SIGN, LONG S).
            const char lower = lowerAscii(char(b));
            if (lower == 'k' || lower == 's')
                return false;
            ++i;
            continue;
        }
        std::uint32_t c = 0;
        const std::size_t len = decode(s, text.size(), i, c);
        if (len == 0)
            return false;
        if (c < 0x10000
                ? t.folds.test(c) || t.targets.test(c)
                : foldChar(c) != c || std::binary_search(t.otherTargets.begin(), t.otherTargets.end(), c))
            return false;
        i += len;
    }
    return true;
}

bool foldsToAscii(const char* text, std::size_t size)
{
    // KELVIN SIGN is E2 84 AA, LONG S is C5 BF: eight bytes at a time are passed over while none
    // of them is E2 or C5.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    auto hasByte = [&](std::uint64_t x, unsigned char b) {
        const std::uint64_t v = x ^ (ones * b);
        return ((v - ones) & ~v & highs) != 0;
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    for (;;) {
        while (i + 8 <= size) {
            std::uint64_t x;
            std::memcpy(&x, s + i, 8);
            if (hasByte(x, 0xE2) || hasByte(x, 0xC5))
                break;
            i += 8;
        }
        const std::size_t end = std::min(size, i + 8);
        for (; i < end; ++i) {
            if (s[i] == 0xE2 && i + 2 < size && s[i + 1] == 0x84 && s[i + 2] == 0xAA)
                return true;
            if (s[i] == 0xC5 && i + 1 < size && s[i + 1] == 0xBF)
                return true;
        }
        if (i >= size)
            return false;
    }
}

int compareFolded(std::string_view a, std::string_view b)
{
    // ASCII letters fold among themselves; from the first byte above ASCII in either text on
    // (a character boundary in both), the folded bytes are compared as they come, up to the
    // first difference.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < n; ++i) {
        const char x = a[i], y = b[i];
        if ((static_cast<unsigned char>(x) | static_cast<unsigned char>(y)) & 0x80)
            break;
        const char lx = lowerAscii(x), ly = lowerAscii(y);
        if (lx != ly)
            return static_cast<unsigned char>(lx) < static_cast<unsigned char>(ly) ? -1 : 1;
    }
    if (i == n)
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    struct Reader
    {
        std::string_view s;
        std::size_t pos;
        char unit[4];
        std::size_t size = 0, at = 0;
        int next()
        {
            if (at == size) {
                if (pos >= s.size())
                    return -1;
                pos += foldUnit(reinterpret_cast<const unsigned char*>(s.data()), s.size(), pos, unit, size);
                at = 0;
            }
            return static_cast<unsigned char>(unit[at++]);
        }
    };
    Reader ra{a, i, {}, 0, 0}, rb{b, i, {}, 0, 0};
    for (;;) {
        const int x = ra.next(), y = rb.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            return 0;
    }
}

} // namespace jet::detail
