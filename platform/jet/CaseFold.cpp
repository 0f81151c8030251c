// SPDX-License-Identifier: MIT
#include "platform/jet/CaseFold.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>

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

// For each byte: true when it is an ASCII capital or the first byte of a character that folds.
// Every other byte is copied as it is, which keeps Chinese text and the like on the fast path.
struct ChangingBytes
{
    std::array<bool, 256> lead{};
    ChangingBytes()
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
        }
    }
};

const ChangingBytes& changingBytes()
{
    static const ChangingBytes bytes;
    return bytes;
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

void encode(std::uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool allAscii(const char* s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

int collate(void*, int n1, const void* p1, int n2, const void* p2)
{
    return compareFolded({static_cast<const char*>(p1), std::size_t(n1)},
                         {static_cast<const char*>(p2), std::size_t(n2)});
}

void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // As SQLite's own LIKE: a pattern over the connection's limit is an error, a Null gives Null.
    const int limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (sqlite3_value_bytes(argv[0]) > limit) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (pattern && text)
        sqlite3_result_int(ctx, likeFolded(pattern, text) ? 1 : 0);
}

} // namespace

std::uint32_t foldChar(std::uint32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    const auto* end = std::end(kFolds);
    const auto* it = std::lower_bound(std::begin(kFolds), end, c,
                                      [](const FoldPair& p, std::uint32_t v) { return p.from < v; });
    return it != end && it->from == c ? it->to : c;
}

void foldText(std::string_view text, std::string& out)
{
    const auto& lead = changingBytes().lead;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    out.reserve(out.size() + n);
    for (std::size_t i = 0; i < n;) {
        // A run of bytes that stay as they are goes over in one piece.
        std::size_t j = i;
        while (j < n && !lead[s[j]])
            ++j;
        out.append(text.data() + i, j - i);
        if (j == n)
            break;
        i = j;
        if (s[i] < 0x80) {
            out += lowerAscii(char(s[i++]));
            continue;
        }
        std::uint32_t c = 0;
        const std::size_t len = decode(s, n, i, c);
        if (len == 0) {
            out += char(s[i++]);
            continue;
        }
        encode(foldChar(c), out);
        i += len;
    }
}

std::string foldText(std::string_view text)
{
    std::string out;
    foldText(text, out);
    return out;
}

int compareFolded(std::string_view a, std::string_view b)
{
    // ASCII letters fold among themselves; the first byte above ASCII in either text starts the
    // slow way, from a character boundary in both.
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
    thread_local std::string fa, fb;
    fa.clear();
    fb.clear();
    foldText(a.substr(i), fa);
    foldText(b.substr(i), fb);
    const int c = fa.compare(fb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool likeFolded(const char* pattern, const char* text)
{
    if (allAscii(pattern) && allAscii(text))
        return sqlite3_strlike(pattern, text, 0) == 0;
    thread_local std::string fp, ft;
    fp.clear();
    ft.clear();
    foldText(pattern, fp);
    foldText(text, ft);
    return sqlite3_strlike(fp.c_str(), ft.c_str(), 0) == 0;
}

void registerCaseFolding(sqlite3* db)
{
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collate);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                            nullptr);
}

} // namespace jet::detail
