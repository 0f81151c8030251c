// SPDX-License-Identifier: MIT
// The engine's letter-case rule inside SQLite: the NOCASE collation and the LIKE operator.
#include "platform/jet/CaseFold.h"

#include "platform/jet/Jet.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace jet::detail {
namespace {

bool allAscii(const char* s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

// An ASCII pattern of letters other than "k" and "s" and of "%", without "_".
bool plainAsciiPattern(const char* s)
{
    for (; *s; ++s) {
        const char c = char(*s | 0x20);
        if (static_cast<unsigned char>(*s) >= 0x80 || *s == '_' || c == 'k' || c == 's')
            return false;
    }
    return true;
}

// Whether every character of the text is a lead byte with exactly the continuation bytes it
// announces: then SQLite reads the characters where folding finds them, and folding one in place
// moves no other.
bool whole(const char* text, std::size_t n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < n;) {
        if (i + 8 <= n) {
            std::uint64_t x;
            std::memcpy(&x, s + i, 8);
            if ((x & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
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

bool likeFolded(const char* pattern, const char* text)
{
    // Folding changes no character into an ASCII letter but KELVIN SIGN and LONG S (which may
    // also change how many characters SQLite reads next to stray bytes): an ASCII pattern finds
    // the same in the text unfolded when neither can matter.
    if (plainAsciiPattern(pattern) || (allAscii(pattern) && !foldsToAscii(text, std::strlen(text))))
        return sqlite3_strlike(pattern, text, 0) == 0;
    // A pattern whose characters have no other case beyond ASCII's finds the same in whole text
    // unfolded (folding keeps every character's place).
    if (caseFree(pattern) && whole(text, std::strlen(text)))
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
    if (sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collate) != SQLITE_OK ||
        sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                nullptr, nullptr) != SQLITE_OK)
        throw Error(Error::Code::Sql,
                    std::string("Could not set the letter-case rule: ") + sqlite3_errmsg(db));
}

} // namespace jet::detail
