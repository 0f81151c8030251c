// SPDX-License-Identifier: MIT
#include "platform/jet/TextIndex.h"

#include "platform/jet/AsciiFind.h"
#include "platform/jet/CaseFold.h"
#include "platform/jet/Database.h"
#include "platform/jet/SqlParser.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <variant>

namespace jet::detail {
namespace {

constexpr const char* kTokenizerName = "jet_text";
// Files whose single indexed table kept its state under this name before every indexed table
// had its own (stateTable).
constexpr const char* kSharedStateTable = "jet$textindex";
constexpr std::size_t kMaxQueryTerms = 12;

// ---- characters as LIKE reads them ----------------------------------------------------------

enum class CharClass { Word, Wide, Gap };

struct Char
{
    CharClass cls;
    char bytes[4];
    std::uint8_t size;
    std::string_view view() const { return {bytes, size}; }
};

void encodeUtf8(std::uint32_t c, Char& out)
{
    if (c < 0x800) {
        out.bytes[0] = char(0xC0 | (c >> 6));
        out.bytes[1] = char(0x80 | (c & 0x3F));
        out.size = 2;
    } else if (c < 0x10000) {
        out.bytes[0] = char(0xE0 | (c >> 12));
        out.bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
        out.bytes[2] = char(0x80 | (c & 0x3F));
        out.size = 3;
    } else {
        out.bytes[0] = char(0xF0 | ((c >> 18) & 0x07));
        out.bytes[1] = char(0x80 | ((c >> 12) & 0x3F));
        out.bytes[2] = char(0x80 | ((c >> 6) & 0x3F));
        out.bytes[3] = char(0x80 | (c & 0x3F));
        out.size = 4;
    }
}

// Reads one character at s[i] the way SQLite's LIKE does (a lead byte takes every following
// continuation byte; malformed values read as U+FFFD) and writes it canonically, so that two
// texts LIKE finds equal give equal tokens.
Char readChar(std::string_view s, std::size_t& i)
{
    Char ch{};
    std::uint32_t c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        const bool word = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        ch.cls = word ? CharClass::Word : CharClass::Gap;
        ch.bytes[0] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        ch.size = 1;
        return ch;
    }
    if (c >= 0xC0) {
        static const std::uint8_t trans1[] = {
            0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
            0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
            0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
            0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
        };
        c = trans1[c - 0xC0];
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            c = (c << 6) + (0x3F & static_cast<unsigned char>(s[i++]));
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            c = 0xFFFD;
    }
    if (c > 0x10FFFF)
        c = 0xFFFD;
    ch.cls = CharClass::Wide;
    encodeUtf8(c, ch);
    return ch;
}

std::vector<Char> readChars(std::string_view s)
{
    std::vector<Char> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        out.push_back(readChar(s, i));
    return out;
}

// Marks of the second form of the index; no token of text starts with these bytes.
constexpr char kJunctionMark = '\x01';
constexpr char kLengthMark = '\x02';
constexpr char kMalformedToken[] = "\x03";
constexpr std::size_t kJunctionGap = 4;
constexpr char kAbsentMark = '\x04';
// Marks of the fifth form: punctuation and spaces at the edge of a word or wide character, and
// runs of them alone.
constexpr char kAfterMark = '\x05';
constexpr char kBeforeMark = '\x06';
constexpr char kGapMark = '\x07';
constexpr std::size_t kEdgeGap = 4;
// Marks of the seventh form: two words with the punctuation and spaces between them, keyed by the
// word after (kPairAfterMark) or the word before (kPairBeforeMark). A word's side ends with
// kWordEnd when the side holds the whole word; the byte is neither a word's nor a gap's.
constexpr char kPairAfterMark = '\x08';
constexpr char kPairBeforeMark = '\x0E';
constexpr char kWordEnd = '\xFF';
// Marks of the eighth form: a word with the runs on either side of it and the words beyond
// them. kRunEnd ends each run; kNoChar stands where a word beyond has no more characters.
constexpr char kTripleMark = '\x0F';
constexpr char kRunEnd = '\xFE';
constexpr char kNoChar = '\xFD';
constexpr std::size_t kTripleReach = 4; // characters of each word beyond
// Marks of the ninth form: two words joined by punctuation alone (no space), keyed by the run,
// with one character of one word and the side of the other.
constexpr char kJoinAfterMark = '\x10';        // the last character of the word before, then the word after
constexpr char kJoinBeforeMark = '\x11';       // the first character of the word after, then the word before
constexpr const char* kSpaces = " \t\n\r\v\f"; // what does not join two words

// Characters that most long texts hold: ASCII letters and digits, and the most frequent
// characters of written Chinese. For each of these the index also lists the rows that lack it,
// which for such a character is the short list.
constexpr std::string_view kCommonWide =
    "的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于"
    "着下自之年过发后作里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还"
    "进好小部其些主样理心她本前开但因只从想实日军者意无力它与长把机十民第公此已工使情"
    "明性知全三又关点正业外将两高间由问很最重并物手应战向头文体政美相见被利什二等产或"
    "新己制身果加西斯月话合回特代内信表化老给世位次度门任常先海通教儿原东声提立及比员";
constexpr std::size_t kCommonCount = 36 + 200;

// A character's bytes as one number; UTF-8 characters other than NUL have no zero byte, so no
// two characters share one.
std::uint32_t charKey(const Char& ch)
{
    std::uint32_t key = 0;
    std::memcpy(&key, ch.bytes, ch.size);
    return key;
}

struct CommonChars
{
    std::vector<Char> list;
    std::unordered_map<std::uint32_t, std::size_t> index;

    CommonChars()
    {
        std::string ascii;
        for (char c = '0'; c <= '9'; ++c)
            ascii += c;
        for (char c = 'a'; c <= 'z'; ++c)
            ascii += c;
        for (std::string_view text : {std::string_view(ascii), kCommonWide})
            for (std::size_t i = 0; i < text.size();) {
                const Char ch = readChar(text, i);
                index.emplace(charKey(ch), list.size());
                list.push_back(ch);
            }
    }
};

const CommonChars& commonChars()
{
    static const CommonChars common;
    return common;
}

// The place of a character among the common ones, if it is one.
std::optional<std::size_t> commonIndex(const Char& ch)
{
    const auto& index = commonChars().index;
    const auto it = index.find(charKey(ch));
    return it == index.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

// A word's side of a pair token (seventh form): its first kWordPiece characters, or with `reversed`
// its last ones reversed, and kWordEnd when that is the whole word.
std::string wordSide(std::string_view word, bool reversed)
{
    const std::size_t n = std::min(word.size(), kWordPiece);
    std::string side(reversed ? word.substr(word.size() - n) : word.substr(0, n));
    if (reversed)
        std::reverse(side.begin(), side.end());
    if (word.size() <= kWordPiece)
        side += kWordEnd;
    return side;
}

// The characters of the words beyond a triple token's word (eighth form), alternately: the
// word before's last ones (from its end) and the word after's first ones, kNoChar past either.
std::string interleaved(std::string_view before, std::string_view after)
{
    std::string out;
    for (std::size_t i = 0; i < kTripleReach; ++i) {
        out += i < before.size() ? before[before.size() - 1 - i] : kNoChar;
        out += i < after.size() ? after[i] : kNoChar;
    }
    return out;
}

// Calls emit(token) for every token of a text (see the header for the scheme).
template <typename Emit> void tokenize(std::string_view input, int version, Emit&& emit)
{
    // From the fourth form on, tokens are those of the case-folded text, which is what the
    // comparisons read.
    std::string foldedInput;
    if (version >= 4)
        foldText(input, foldedInput);
    const std::string_view value = version >= 4 ? std::string_view(foldedInput) : input;
    // LIKE reads a text up to a NUL byte (the first form read on past it).
    const std::string_view text = version >= 2 ? value.substr(0, value.find('\0')) : value;
    std::string word;
    std::string piece;
    std::string edge;
    std::string lastWord;  // the word that ended last (sixth form)
    std::string beforeGap; // punctuation and spaces before the word being read (sixth form)
    std::string pairGap;   // all of them, when a word came before them (seventh form)
    bool pairPending = false;
    // The last word's own pair (eighth form): the word before it and the run between them.
    bool lastInPair = false;
    std::string pairWord, pairWordGap;
    auto flushWord = [&] {
        if (word.empty())
            return;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const std::size_t rest = word.size() - i;
            emit(std::string_view(word).substr(i, 1));
            if (rest >= 2)
                emit(std::string_view(word).substr(i, 2));
            if (rest >= 3)
                emit(std::string_view(word).substr(i, std::min(rest, kWordPiece)));
        }
        if (version >= 6) {
            // The punctuation before the word with the word's first piece.
            for (std::size_t n = 1; n <= beforeGap.size(); ++n) {
                edge.assign(1, kBeforeMark);
                edge.append(beforeGap, beforeGap.size() - n, n);
                edge.append(word, 0, kWordPiece);
                emit(edge);
            }
            beforeGap.clear();
            if (version >= 7 && pairPending) {
                // The pair of this word and the one before, from either side.
                const std::string after = wordSide(word, false);
                const std::string before = wordSide(lastWord, true);
                emit(std::string(1, kPairAfterMark) + after + pairGap + before);
                emit(std::string(1, kPairBeforeMark) + before + pairGap + after);
                // The last word between the one before it and this one.
                if (version >= 8 && lastInPair)
                    emit(std::string(1, kTripleMark) + wordSide(lastWord, false) + pairWordGap + kRunEnd +
                         pairGap + kRunEnd + interleaved(pairWord, word));
                // Words joined by punctuation, as in "e-mail" or "x.y": each word with the run
                // and the nearest character of the other.
                if (version >= 9 && pairGap.find_first_of(kSpaces) == std::string::npos) {
                    emit(std::string(1, kJoinAfterMark) + pairGap + kRunEnd + lastWord.back() + after);
                    emit(std::string(1, kJoinBeforeMark) + pairGap + kRunEnd + word.front() + before);
                }
                lastInPair = true;
                pairWord = lastWord;
                pairWordGap = pairGap;
                pairPending = false;
            } else {
                lastInPair = false;
            }
            lastWord = word;
        }
        word.clear();
    };
    Char prev{};
    bool prevWide = false;
    // The last word or wide character and the punctuation and spaces read since.
    Char lastRun{};
    bool haveRun = false;
    std::string gap;
    std::string junction;
    std::bitset<kCommonCount> held; // the common characters the text holds
    // A run of punctuation and spaces ends (before ch, or with the text when ch is null): the
    // fifth form indexes what follows the last word or wide character, what precedes ch, and
    // the pieces of the run itself, each at most kEdgeGap characters of it.
    auto flushGap = [&](const Char* ch) {
        if (version < 5 || gap.empty())
            return;
        const std::size_t most = std::min(gap.size(), kEdgeGap);
        // From the sixth form on, a word's side holds the word's last piece (reversed, so that a
        // keyword's end is a prefix of it) or its first piece (once the word is read).
        const bool afterWord = version >= 6 && haveRun && lastRun.cls == CharClass::Word;
        const bool beforeWord = version >= 6 && ch && ch->cls == CharClass::Word;
        std::string reversed;
        if (afterWord) {
            reversed.assign(lastWord, lastWord.size() - std::min(lastWord.size(), kWordPiece));
            std::reverse(reversed.begin(), reversed.end());
        }
        if (beforeWord)
            beforeGap.assign(gap, gap.size() - most, most);
        pairPending = afterWord && beforeWord && gap.size() <= kJunctionGap;
        if (pairPending)
            pairGap = gap;
        for (std::size_t n = 1; n <= most; ++n) {
            if (afterWord) {
                edge.assign(1, kAfterMark);
                edge.append(gap, 0, n);
                edge.append(reversed);
                emit(edge);
            } else if (haveRun) {
                edge.assign(1, kAfterMark);
                edge.append(lastRun.view());
                edge.append(gap, 0, n);
                emit(edge);
            }
            if (ch && !beforeWord) {
                edge.assign(1, kBeforeMark);
                edge.append(gap, gap.size() - n, n);
                edge.append(ch->view());
                emit(edge);
            }
        }
        for (std::size_t at = 0; at < gap.size(); ++at)
            for (std::size_t n = 1; n <= kEdgeGap && at + n <= gap.size(); ++n) {
                edge.assign(1, kGapMark);
                edge.append(gap, at, n);
                emit(edge);
            }
    };
    for (std::size_t i = 0; i < text.size();) {
        const Char ch = readChar(text, i);
        if (version >= 5 && ch.cls != CharClass::Gap)
            flushGap(&ch);
        if (version >= 3 && ch.cls != CharClass::Gap)
            if (const std::optional<std::size_t> at = commonIndex(ch))
                held.set(*at);
        if (version >= 2) {
            if (ch.cls == CharClass::Gap) {
                gap.push_back(ch.bytes[0]);
            } else {
                if (haveRun && (!gap.empty() || lastRun.cls != ch.cls) && gap.size() <= kJunctionGap) {
                    junction.assign(1, kJunctionMark);
                    junction.append(lastRun.view());
                    junction.append(gap);
                    junction.append(ch.view());
                    emit(junction);
                }
                lastRun = ch;
                haveRun = true;
                gap.clear();
            }
        }
        if (ch.cls == CharClass::Word) {
            word += ch.bytes[0];
            prevWide = false;
            continue;
        }
        flushWord();
        if (ch.cls == CharClass::Wide) {
            emit(ch.view());
            if (prevWide) {
                piece.assign(prev.view());
                piece.append(ch.view());
                emit(piece);
            }
            prev = ch;
            prevWide = true;
        } else {
            prevWide = false;
        }
    }
    flushWord();
    flushGap(nullptr);
    if (version >= 2) {
        emit(std::string(1, kLengthMark) + std::to_string(value.size()));
        if (!wellFormedUtf8(text.data(), text.size()))
            emit(kMalformedToken);
    }
    if (version >= 3) {
        const std::vector<Char>& common = commonChars().list;
        std::string absent;
        for (std::size_t c = 0; c < common.size(); ++c) {
            if (held.test(c))
                continue;
            absent.assign(1, kAbsentMark);
            absent.append(common[c].view());
            emit(absent);
        }
    }
}

// ---- the FTS5 tokenizer --------------------------------------------------------------------

struct Tokenizer
{
    int version = 1;
};

int tokCreate(void*, const char** args, int nArgs, Fts5Tokenizer** out)
{
    auto* t = new Tokenizer;
    if (nArgs > 0)
        t->version = std::atoi(args[0]);
    *out = reinterpret_cast<Fts5Tokenizer*>(t);
    return SQLITE_OK;
}

void tokDelete(Fts5Tokenizer* t)
{
    delete reinterpret_cast<Tokenizer*>(t);
}

int tokTokenize(Fts5Tokenizer* self, void* ctx, int flags, const char* text, int n,
                int (*xToken)(void*, int, const char*, int, int, int))
{
    const int version = reinterpret_cast<Tokenizer*>(self)->version;
    // A query names each token itself, already in index form.
    if (flags & FTS5_TOKENIZE_QUERY)
        return n > 0 ? xToken(ctx, 0, text, n, 0, n) : SQLITE_OK;
    int rc = SQLITE_OK;
    tokenize(std::string_view(text, std::size_t(n)), version, [&](std::string_view tok) {
        if (rc == SQLITE_OK)
            rc = xToken(ctx, 0, tok.data(), int(tok.size()), 0, n);
    });
    return rc;
}

fts5_api* ftsApi(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(st, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    return api;
}

void check(sqlite3* db, int rc, const std::string& context)
{
    if (rc != SQLITE_OK)
        Database::fail(db, rc, context);
}

void execSql(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    check(db, rc, sql);
}

Stmt prepareSql(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s, nullptr), sql);
    return Stmt(db, s);
}

struct IndexedColumn
{
    const ColumnInfo* column;
    std::string source; // table holding the value
    std::string key;    // its row identity column
    std::string fts;
};

std::vector<IndexedColumn> indexedColumns(const TableInfo& t)
{
    std::vector<IndexedColumn> out;
    for (const std::size_t i : t.textColumns) {
        const ColumnInfo& c = t.columns[i];
        out.push_back({&c, quoteName(c.large() ? t.sideTable() : t.name),
                       quoteName(c.large() ? "jet$rid" : t.rowIdColumn),
                       quoteName(textIndexTable(t, c.name))});
    }
    return out;
}

// An FTS5 term is quoted as an SQL name is: in double quotes, each one inside doubled.
std::string quoteTerm(std::string_view tok)
{
    return quoteName(tok);
}

// The table holding how far the table's rows are in its index.
std::string stateTable(const TableInfo& t)
{
    return quoteName("jet$textindex$" + t.name);
}

} // namespace

void registerTextTokenizer(sqlite3* db)
{
    registerCaseFolding(db);
    fts5_api* api = ftsApi(db);
    if (!api)
        throw Error(Error::Code::Sql, "This SQLite has no full-text search (FTS5).");
    fts5_tokenizer tok{tokCreate, tokDelete, tokTokenize};
    check(db, api->xCreateTokenizer(api, kTokenizerName, nullptr, &tok, nullptr),
          "registering the tokenizer");
}

std::vector<std::string> textTokens(std::string_view text, int version)
{
    std::vector<std::string> out;
    tokenize(text, version, [&](std::string_view tok) { out.emplace_back(tok); });
    return out;
}

namespace {

// A word of the keyword as the sixth form's tokens beside punctuation hold it.
struct WordSide
{
    std::string piece; // its first kWordPiece characters, or its last ones reversed
    bool whole;        // a text's word there gives exactly this piece (else: one starting with it)
    bool all;          // the piece is the whole word of the keyword
};

// The word of the keyword that starts at chars[from]: a text's word there is the same word when
// the keyword goes on after it, and has the same first piece when the word is a full piece long.
WordSide wordFrom(const std::vector<Char>& chars, std::size_t from)
{
    std::size_t end = from;
    std::string w;
    while (end < chars.size() && chars[end].cls == CharClass::Word && w.size() < kWordPiece)
        w += chars[end++].bytes[0];
    while (end < chars.size() && chars[end].cls == CharClass::Word)
        ++end;
    const bool whole = w.size() == kWordPiece || end < chars.size();
    const bool all = w.size() == end - from;
    return {std::move(w), whole, all};
}

// The word of the keyword that ends before chars[to], its last piece reversed.
WordSide wordUpTo(const std::vector<Char>& chars, std::size_t to)
{
    std::size_t start = to;
    while (start > 0 && chars[start - 1].cls == CharClass::Word)
        --start;
    std::string w;
    for (std::size_t p = to; p > start && w.size() < kWordPiece; --p)
        w += chars[p - 1].bytes[0];
    const bool whole = w.size() == kWordPiece || start > 0;
    const bool all = w.size() == to - start;
    return {std::move(w), whole, all};
}

// The keyword's word beside the punctuation or spaces at chars[gapStart, gapEnd), as the side
// of a pair token (seventh form) holds it: the word before (reversed) or after. Exact when
// every text holding the keyword gives exactly this side: the keyword holds both ends of the
// word, or the word is longer than a piece; otherwise the side starts with the text returned.
struct PairSide
{
    std::string text;
    bool exact;
};

PairSide pairSide(const std::vector<Char>& chars, std::size_t gapStart, std::size_t gapEnd, bool before)
{
    std::size_t start = before ? gapStart : gapEnd;
    std::size_t end = start;
    if (before)
        while (start > 0 && chars[start - 1].cls == CharClass::Word)
            --start;
    else
        while (end < chars.size() && chars[end].cls == CharClass::Word)
            ++end;
    const bool bounded = before ? start > 0 : end < chars.size();
    std::string w;
    for (std::size_t p = start; p < end; ++p)
        w += chars[p].bytes[0];
    if (bounded || w.size() > kWordPiece)
        return {wordSide(w, before), true};
    if (before)
        std::reverse(w.begin(), w.end());
    return {std::move(w), false};
}

// The triple token (eighth form) of each word of the keyword with a run of punctuation or
// spaces and a word on either side of it. The characters of the words beyond are known as far
// as the keyword holds them (all of a word it holds whole); the token is asked for up to the
// first character not known. It decides the keyword alone when the keyword is those three words
// and their runs and every character of its outer words is in the part asked for.
struct TripleTerm
{
    std::string text;
    bool prefix;
    bool decides;
};

// The keyword's characters as runs of one class each: words, wide characters, punctuation.
struct Run
{
    CharClass cls;
    std::string text;
};

std::vector<Run> runsOf(const std::vector<Char>& chars)
{
    std::vector<Run> runs;
    for (const Char& ch : chars) {
        if (runs.empty() || runs.back().cls != ch.cls)
            runs.push_back({ch.cls, {}});
        runs.back().text.append(ch.view());
    }
    return runs;
}

std::vector<TripleTerm> tripleTerms(const std::vector<Char>& chars)
{
    const std::vector<Run> runs = runsOf(chars);
    std::vector<TripleTerm> out;
    for (std::size_t m = 2; m + 2 < runs.size(); ++m) {
        const Run &before = runs[m - 2], &gapBefore = runs[m - 1], &word = runs[m], &gapAfter = runs[m + 1],
                  &after = runs[m + 2];
        if (word.cls != CharClass::Word || before.cls != CharClass::Word || after.cls != CharClass::Word ||
            gapBefore.cls != CharClass::Gap || gapAfter.cls != CharClass::Gap ||
            gapBefore.text.size() > kJunctionGap || gapAfter.text.size() > kJunctionGap)
            continue;
        const bool beforeWhole = m > 2;
        const bool afterWhole = m + 3 < runs.size();
        // The characters of the words beyond in the token's order; 0 where the keyword does not
        // tell the text's character.
        std::string known;
        for (std::size_t i = 0; i < kTripleReach; ++i) {
            const std::string& b = before.text;
            known += i < b.size() ? b[b.size() - 1 - i] : beforeWhole ? kNoChar : '\0';
            known += i < after.text.size() ? after.text[i] : afterWhole ? kNoChar : '\0';
        }
        const std::size_t asked = std::min(known.find('\0'), known.size());
        const bool allAsked = known.find_first_not_of('\0', asked) == std::string::npos;
        const bool decides = runs.size() == 5 && allAsked && word.text.size() <= kWordPiece &&
                             before.text.size() <= kTripleReach && after.text.size() <= kTripleReach;
        out.push_back({std::string(1, kTripleMark) + wordSide(word.text, false) + gapBefore.text + kRunEnd +
                           gapAfter.text + kRunEnd + known.substr(0, asked),
                       asked < known.size(), decides});
    }
    return out;
}

// For a keyword of two words joined by punctuation alone (ninth form), one of them a single
// character: the join token that holds that character and the other word's side, which decides
// the keyword when the other word is at most a piece long.
std::optional<TripleTerm> joinTerm(const std::vector<Char>& chars)
{
    const std::vector<Run> runs = runsOf(chars);
    if (runs.size() != 3 || runs[0].cls != CharClass::Word || runs[1].cls != CharClass::Gap ||
        runs[2].cls != CharClass::Word)
        return std::nullopt;
    const std::string &before = runs[0].text, &gap = runs[1].text, &after = runs[2].text;
    if (gap.size() > kJunctionGap || gap.find_first_of(kSpaces) != std::string::npos)
        return std::nullopt;
    // The keyword's outer words are the ends of the text's words: the side is asked for as a prefix.
    const std::string head = std::string(1, kJoinAfterMark) + gap + kRunEnd;
    if (before.size() == 1)
        return TripleTerm{head + before + after.substr(0, kWordPiece), true, after.size() <= kWordPiece};
    if (after.size() == 1) {
        std::string reversed(before.rbegin(), before.rend());
        return TripleTerm{std::string(1, kJoinBeforeMark) + gap + kRunEnd + after +
                              reversed.substr(0, kWordPiece),
                          true, before.size() <= kWordPiece};
    }
    return std::nullopt;
}

} // namespace

TextQuery textQueryFor(std::string_view key, int version, bool equality)
{
    const std::string foldedKey = version >= 4 ? foldText(key) : std::string(key);
    const std::string_view k = foldedKey;
    const std::vector<Char> chars = readChars(k);
    struct Term
    {
        std::string text;
        bool prefix;
    };
    std::vector<Term> terms;
    std::vector<Term> marks; // junctions and the length, kept apart so that they are never left out
    std::size_t runs = 0;
    bool gaps = false;
    bool exactRun = false;
    std::size_t edges = 0;                // punctuation or spaces before the first or after the last run
    bool edgeExact = false;               // their tokens hold them whole
    bool wordEdge = false;                // and the whole word beside them (sixth form)
    std::optional<std::size_t> lastOfRun; // the last character of the previous word or wide run
    bool wholeInnerWord = false;          // a word inside the keyword gave a token of its own
    std::vector<Term> weakMarks;          // prefix tokens of a single letter, asked for only alone
    std::vector<Term> pairs;              // two words and what lies between them (seventh form)
    // From the sixth form on, punctuation or spaces beside a run give tokens that hold the run's
    // word (up to a piece long) or its character, which its own terms add nothing to.
    auto besideGap = [&](std::size_t i, std::size_t j) {
        return version >= 6 && ((i > 0 && chars[i - 1].cls == CharClass::Gap) ||
                                (j < chars.size() && chars[j].cls == CharClass::Gap));
    };
    for (std::size_t i = 0; i < chars.size();) {
        const CharClass cls = chars[i].cls;
        std::size_t j = i;
        while (j < chars.size() && chars[j].cls == cls)
            ++j;
        const std::size_t len = j - i;
        if (cls != CharClass::Gap) {
            // Inside the keyword the punctuation between two runs is exactly that of the text.
            if (version >= 2 && lastOfRun && i - *lastOfRun - 1 <= kJunctionGap) {
                std::string junction(1, kJunctionMark);
                for (std::size_t p = *lastOfRun; p <= i; ++p)
                    junction.append(chars[p].view());
                marks.push_back({junction, false});
            }
            lastOfRun = j - 1;
        }
        if (cls == CharClass::Gap) {
            gaps = true;
            // The fifth form holds punctuation and spaces at a keyword's edges too: before its
            // first word or wide character, after its last, or the keyword's whole text.
            if (version >= 5) {
                std::string gapText;
                for (std::size_t p = i; p < j; ++p)
                    gapText += chars[p].bytes[0];
                const std::size_t n = std::min(len, kEdgeGap);
                if (i == 0 && j == chars.size()) {
                    for (std::size_t p = 0; p + n <= len; ++p)
                        marks.push_back({std::string(1, kGapMark) + gapText.substr(p, n), false});
                    edgeExact = len <= kEdgeGap;
                } else if (i == 0) {
                    if (version >= 6 && chars[j].cls == CharClass::Word) {
                        const WordSide w = wordFrom(chars, j);
                        marks.push_back(
                            {std::string(1, kBeforeMark) + gapText.substr(len - n) + w.piece, !w.whole});
                        wordEdge = w.all;
                    } else {
                        marks.push_back({std::string(1, kBeforeMark) + gapText.substr(len - n) +
                                             std::string(chars[j].view()),
                                         false});
                    }
                    edgeExact = len <= kEdgeGap;
                    ++edges;
                } else if (j == chars.size()) {
                    if (version >= 6 && chars[i - 1].cls == CharClass::Word) {
                        const WordSide w = wordUpTo(chars, i);
                        marks.push_back(
                            {std::string(1, kAfterMark) + gapText.substr(0, n) + w.piece, !w.whole});
                        wordEdge = w.all;
                    } else {
                        marks.push_back({std::string(1, kAfterMark) + std::string(chars[i - 1].view()) +
                                             gapText.substr(0, n),
                                         false});
                    }
                    edgeExact = len <= kEdgeGap;
                    ++edges;
                } else if (version >= 6) {
                    // Between two runs of the keyword the run is a whole run of the text too, with
                    // the same neighbours: the tokens of both its sides. Either names the word or
                    // character beside it, so a phrase of common words asks for the rows where
                    // those words meet the same punctuation or spaces, not for every row that
                    // holds the words somewhere.
                    const std::string head = gapText.substr(0, n);
                    const std::string tail = gapText.substr(len - n);
                    // Two words and the run between them: one token, keyed by the side known whole,
                    // names the rows where the words meet that way, not those holding each apart.
                    if (version >= 7 && len <= kJunctionGap && chars[i - 1].cls == CharClass::Word &&
                        chars[j].cls == CharClass::Word) {
                        const PairSide before = pairSide(chars, i, j, true);
                        const PairSide after = pairSide(chars, i, j, false);
                        if (after.exact)
                            pairs.push_back(
                                {std::string(1, kPairAfterMark) + after.text + gapText + before.text,
                                 !before.exact});
                        else if (before.exact)
                            pairs.push_back(
                                {std::string(1, kPairBeforeMark) + before.text + gapText + after.text,
                                 !after.exact});
                    }
                    if (chars[i - 1].cls == CharClass::Word) {
                        const WordSide w = wordUpTo(chars, i);
                        // Every word ending in one letter: a prefix of very many tokens.
                        (w.whole || w.piece.size() > 1 ? marks : weakMarks)
                            .push_back({std::string(1, kAfterMark) + head + w.piece, !w.whole});
                        wholeInnerWord = wholeInnerWord || w.whole;
                    } else {
                        marks.push_back(
                            {std::string(1, kAfterMark) + std::string(chars[i - 1].view()) + head, false});
                    }
                    if (chars[j].cls == CharClass::Word) {
                        const WordSide w = wordFrom(chars, j);
                        (w.whole || w.piece.size() > 1 ? marks : weakMarks)
                            .push_back({std::string(1, kBeforeMark) + tail + w.piece, !w.whole});
                        wholeInnerWord = wholeInnerWord || w.whole;
                    } else {
                        marks.push_back(
                            {std::string(1, kBeforeMark) + tail + std::string(chars[j].view()), false});
                    }
                }
            }
        } else if (cls == CharClass::Word) {
            ++runs;
            exactRun = len <= kWordPiece;
            if (besideGap(i, j) && len <= kWordPiece) {
                i = j;
                continue;
            }
            std::string w;
            for (std::size_t p = i; p < j; ++p)
                w += chars[p].bytes[0];
            // A word of the text holding w at position p gives the piece that starts at p and
            // is at most kWordPiece long. When the keyword goes on after w with another kind
            // of character, that word ends with w and the piece is w itself; otherwise a longer
            // word may follow and only a prefix query finds every such piece. A longer w gives
            // full-length pieces at each of its positions, whatever follows.
            const bool wordEnds = j < chars.size();
            if (len <= 2) {
                terms.push_back({w, false});
            } else if (len < kWordPiece) {
                terms.push_back({w, !wordEnds});
            } else {
                for (std::size_t p = 0; p + kWordPiece <= len; ++p)
                    terms.push_back({w.substr(p, kWordPiece), false});
            }
        } else {
            ++runs;
            if (len == 1 && besideGap(i, j)) {
                // the token beside the punctuation holds it
            } else if (len == 1) {
                terms.push_back({std::string(chars[i].view()), false});
            } else {
                for (std::size_t p = i; p + 1 < j; ++p)
                    terms.push_back({std::string(chars[p].view()) + std::string(chars[p + 1].view()), false});
            }
            exactRun = len <= 2;
        }
        i = j;
    }
    if (marks.empty())
        marks = std::move(weakMarks);
    // A single character beside punctuation on one side is the edge token alone: its own
    // token lists far more rows and decides nothing more.
    const std::size_t nonGap = std::size_t(
        std::count_if(chars.begin(), chars.end(), [](const Char& c) { return c.cls != CharClass::Gap; }));
    const bool edgeDecides =
        edgeExact && ((runs == 0 && nonGap == 0) || (runs == 1 && edges == 1 && (nonGap == 1 || wordEdge)));
    if (edgeDecides && !equality)
        terms.clear();
    // From the sixth form on, an edge token holds the word beside it; the word's prefix terms,
    // which read the lists of every piece they start, add little to it.
    if (version >= 6 && edges > 0)
        terms.erase(std::remove_if(terms.begin(), terms.end(), [](const Term& t) { return t.prefix; }),
                    terms.end());
    TextQuery q;
    if (terms.empty() && marks.empty())
        return q;
    // An equal value has the key's length in bytes, both folded.
    if (version >= 2 && equality)
        marks.push_back({std::string(1, kLengthMark) + std::to_string(k.size()), false});
    // Fewer terms still give every matching row; the check afterwards removes the rest.
    auto thin = [](std::vector<Term>& list, std::size_t most) {
        std::sort(list.begin(), list.end(), [](const Term& a, const Term& b) {
            return std::tie(a.text, a.prefix) < std::tie(b.text, b.prefix);
        });
        list.erase(std::unique(
                       list.begin(), list.end(),
                       [](const Term& a, const Term& b) { return a.text == b.text && a.prefix == b.prefix; }),
                   list.end());
        if (list.size() > most) {
            std::vector<Term> spread;
            for (std::size_t n = 0; n < most; ++n)
                spread.push_back(list[n * list.size() / most]);
            list = std::move(spread);
        }
    };
    // A prefix term reads the lists of every token it starts, each as long as a common word's; a
    // word the keyword holds whole names few rows alone, and the check afterwards decides.
    if (wholeInnerWord)
        marks.erase(std::remove_if(marks.begin(), marks.end(), [](const Term& t) { return t.prefix; }),
                    marks.end());
    thin(terms, kMaxQueryTerms);
    // Tokens beside punctuation inside the keyword stand for the words' own terms: more of them
    // are kept.
    thin(marks, terms.empty() ? kMaxQueryTerms : kMaxQueryTerms / 2);
    terms.insert(terms.begin(), marks.begin(), marks.end());
    bool oneTokenDecides = false;
    if (version >= 8)
        for (const TripleTerm& t : tripleTerms(chars)) {
            if (t.decides && !equality) {
                // The one token is the keyword: no other term narrows it further.
                terms.clear();
                pairs.assign(1, {t.text, t.prefix});
                oneTokenDecides = true;
                break;
            }
            pairs.push_back({t.text, t.prefix});
        }
    if (const std::optional<TripleTerm> join = version >= 9 ? joinTerm(chars) : std::nullopt) {
        if (join->decides && !equality) {
            terms.clear();
            pairs.clear();
            oneTokenDecides = true;
        }
        pairs.push_back({join->text, join->prefix});
    }
    thin(pairs, kMaxQueryTerms);
    terms.insert(terms.begin(), pairs.begin(), pairs.end());
    q.exact = (runs == 1 && !gaps && exactRun) || edgeDecides || oneTokenDecides;
    const auto join = [](const std::vector<Term>& list, bool withPrefixes) {
        std::string match;
        for (const Term& t : list) {
            if (t.prefix && !withPrefixes)
                continue;
            if (!match.empty())
                match += " AND ";
            match += quoteTerm(t.text) + (t.prefix ? " *" : "");
        }
        return match;
    };
    q.match = join(terms, true);
    const auto isPrefix = [](const Term& t) { return t.prefix; };
    // A pair's prefix follows a whole word and its punctuation: it starts few tokens, and the
    // narrower query is asked at once.
    if (!q.exact && pairs.empty() && std::any_of(terms.begin(), terms.end(), isPrefix) &&
        !std::all_of(terms.begin(), terms.end(), isPrefix))
        q.wholeTokensMatch = join(terms, false);
    if (version >= 3 && !equality && chars.size() == 1 && chars[0].cls != CharClass::Gap &&
        commonIndex(chars[0]))
        q.absentMatch = quoteTerm(std::string(1, kAbsentMark) + std::string(chars[0].view()));
    return q;
}

LikeChecker::LikeChecker(std::string_view k) : pattern_("%" + std::string(k) + "%")
{
    for (const Char& ch : readChars(foldText(k))) {
        folded_.append(ch.view());
        letters_ = letters_ || (ch.bytes[0] >= 'a' && ch.bytes[0] <= 'z');
    }
    // SQLite reads a pattern only up to a NUL byte.
    fast_ = k.find('\0') == std::string_view::npos;
    caseFree_ = caseFree(folded_);
    asciiKey_ = std::all_of(folded_.begin(), folded_.end(), [](char c) { return (c & 0x80) == 0; });
    if (asciiKey_) {
        const auto seldom = [](char c) { return c > ' ' && !(c >= 'a' && c <= 'z'); };
        const auto at = std::find_if(folded_.begin(), folded_.end(), seldom);
        if (at != folded_.end())
            anchor_ = std::size_t(at - folded_.begin());
    }
}

bool LikeChecker::matches(const char* text, std::size_t size, bool wellFormed) const
{
    if (const void* nul = std::memchr(text, 0, size))
        size = std::size_t(static_cast<const char*>(nul) - text);
    if (folded_.empty())
        return true;
    if (!fast_)
        return likeFolded(pattern_.c_str(), text);
    if (foundIn(text, size))
        return true;
    // No match in well-formed text is no match for LIKE either; malformed bytes may read as the
    // key's characters, which only SQLite's own reading decides.
    return !wellFormed && !wellFormedUtf8(text, size) && likeFolded(pattern_.c_str(), text);
}

bool LikeChecker::foundIn(const char* text, std::size_t size) const
{
    const char* hay = text;
    // Eight bytes at a time: whether any is above ASCII, and a byte below 0x80 between 'A' and
    // 'Z' gains 0x20.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::uint64_t above = 0;
    std::size_t i = 0;
    // A key whose letters no other character folds to is found with ASCII letters folded alone,
    // whatever else the text holds.
    if (!caseFree_) {
        for (; i + 8 <= size; i += 8) {
            std::uint64_t x;
            std::memcpy(&x, text + i, 8);
            above |= x;
        }
        for (; i < size; ++i)
            above |= static_cast<unsigned char>(text[i]);
    }
    if ((above & highs) && !caseFree_ && !(asciiKey_ && !foldsToAscii(text, size))) {
        // Other scripts have letter case too: the text is read folded.
        thread_local std::string folded;
        folded.clear();
        foldText({text, size}, folded);
        hay = folded.data();
        size = folded.size();
    } else if (letters_) {
        if (anchor_ != std::string::npos)
            return foundFromAnchor(text, size);
        if (asciiKey_)
            return foundAsciiFolded(text, size);
        thread_local std::string lower;
        lower.resize(size);
        i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t x;
            std::memcpy(&x, text + i, 8);
            const std::uint64_t low7 = x & ~highs;
            const std::uint64_t atLeastA = low7 + (0x80 - 'A') * ones;
            const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * ones;
            const std::uint64_t upper = atLeastA & ~aboveZ & ~x & highs;
            x |= upper >> 2;
            std::memcpy(lower.data() + i, &x, 8);
        }
        for (; i < size; ++i) {
            const char c = text[i];
            lower[i] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        }
        hay = lower.data();
    }
    // The key starts with an ASCII or a lead byte, where LIKE starts a character whatever came
    // before; a match stands unless the text's last character goes on with continuation bytes.
    for (std::size_t from = 0; from + folded_.size() <= size;) {
        const void* hit = memmem(hay + from, size - from, folded_.data(), folded_.size());
        if (!hit)
            break;
        const std::size_t end = std::size_t(static_cast<const char*>(hit) - hay) + folded_.size();
        if (end == size || (static_cast<unsigned char>(hay[end]) & 0xC0) != 0x80)
            return true;
        from = end - folded_.size() + 1;
    }
    return false;
}

// An ASCII key in text where no character folds to an ASCII letter but the ASCII letters
// themselves: the text is searched with those lower-cased as it is read, not folded first.
bool LikeChecker::foundAsciiFolded(const char* text, std::size_t size) const
{
    for (std::size_t from = 0; const char* hit = findAsciiFolded(text + from, size - from, folded_);) {
        // As below: a match stands unless the text's last character goes on with continuation bytes.
        const std::size_t end = std::size_t(hit - text) + folded_.size();
        if (end == size || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80)
            return true;
        from = end - folded_.size() + 1;
    }
    return false;
}

// Looks for the anchor byte, which case folding leaves alone, and compares the key around each
// one with the text's ASCII letters lower-cased: the text is not folded first.
bool LikeChecker::foundFromAnchor(const char* text, std::size_t size) const
{
    const std::size_t n = folded_.size();
    if (size < n)
        return false;
    const char anchor = folded_[anchor_];
    const char* at = text + anchor_;
    const char* const last = text + (size - n) + anchor_;
    while (at <= last) {
        at = static_cast<const char*>(std::memchr(at, anchor, std::size_t(last - at) + 1));
        if (!at)
            return false;
        const char* start = at - anchor_;
        std::size_t i = 0;
        for (; i < n; ++i) {
            const char c = start[i];
            if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != folded_[i])
                break;
        }
        // As below: a match stands unless the text's last character goes on with continuation bytes.
        const std::size_t end = std::size_t(start - text) + n;
        if (i == n && (end == size || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80))
            return true;
        ++at;
    }
    return false;
}

bool wellFormedUtf8(const char* text, std::size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    auto cont = [&](std::size_t i) { return i < size && (s[i] & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < size;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c < 0xC2 || c > 0xF4)
            return false; // a stray continuation byte, an over-long lead, or beyond U+10FFFF
        if (c < 0xE0) {
            if (!cont(i + 1))
                return false;
            i += 2;
        } else if (c < 0xF0) {
            if (!cont(i + 1) || !cont(i + 2))
                return false;
            const unsigned c1 = s[i + 1];
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))
                return false; // over-long, or a surrogate
            if (c == 0xEF && c1 == 0xBF && s[i + 2] >= 0xBE)
                return false; // U+FFFE and U+FFFF, which SQLite reads as U+FFFD
            i += 3;
        } else {
            if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3))
                return false;
            const unsigned c1 = s[i + 1];
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
                return false;
            i += 4;
        }
    }
    return true;
}

bool equalUnderNoCase(std::string_view a, std::string_view b)
{
    return compareFolded(a, b) == 0;
}

std::string malformedRowsQuery()
{
    return quoteTerm(kMalformedToken);
}

int textIndexVersion(sqlite3* db, const TableInfo& t)
{
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT sql FROM sqlite_master WHERE type='table' AND name=?";
    check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr), sql);
    Stmt st(db, raw);
    if (t.textColumns.empty())
        return 0;
    // The columns' index tables are made together, all of one form.
    const std::string name = textIndexTable(t, t.columns[t.textColumns.front()].name);
    sqlite3_bind_text(raw, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    if (!st.step())
        return 0;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const std::string create = text ? text : "";
    const std::string marker = std::string("tokenize='") + kTokenizerName + " ";
    const std::size_t at = create.find(marker);
    return at == std::string::npos ? 1 : std::atoi(create.c_str() + at + marker.size());
}

void dropTextIndex(sqlite3* db, const TableInfo& t)
{
    for (const IndexedColumn& ic : indexedColumns(t)) {
        const std::string ftsName = textIndexTable(t, ic.column->name);
        for (const char* kind : {"$i", "$d", "$u"})
            execSql(db, "DROP TRIGGER IF EXISTS " + quoteName(ftsName + kind));
        execSql(db, "DROP TABLE IF EXISTS " + ic.fts);
    }
    execSql(db, "DROP TABLE IF EXISTS " + stateTable(t));
}

std::string textIndexTable(const TableInfo& t, std::string_view column)
{
    return "jet$fts$" + t.name + "$" + std::string(column);
}

bool hasTextIndexColumns(const TableInfo& t)
{
    return !t.textColumns.empty();
}

TextIndexState readTextIndexState(sqlite3* db, const TableInfo& t)
{
    TextIndexState s;
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT built, lim FROM " + stateTable(t);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return s; // no index yet
    Stmt st(db, raw);
    if (st.step()) {
        s.present = true;
        s.built = sqlite3_column_int64(raw, 0);
        s.limit = sqlite3_column_int64(raw, 1);
    }
    return s;
}

bool adoptSharedTextIndexState(sqlite3* db, const TableInfo& t)
{
    if (t.textColumns.empty() || readTextIndexState(db, t).present || textIndexVersion(db, t) == 0)
        return false;
    Stmt st = prepareSql(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    sqlite3_bind_text(st.get(), 1, kSharedStateTable, -1, SQLITE_STATIC);
    if (!st.step())
        return false;
    // Renaming the table renames it in the triggers that read it as well.
    execSql(db, "ALTER TABLE " + quoteName(kSharedStateTable) + " RENAME TO " + stateTable(t));
    return true;
}

namespace {

// FTS5's own value: a level of the index with this many pieces is merged as rows are written.
constexpr int kAutomerge = 4;

void setAutomerge(sqlite3* db, const std::string& fts, int pieces)
{
    execSql(db,
            "INSERT INTO " + fts + "(" + fts + ", rank) VALUES('automerge', " + std::to_string(pieces) + ")");
}

} // namespace

void createTextIndex(sqlite3* db, const TableInfo& t)
{
    const std::string state = stateTable(t);
    const std::string indexed =
        "(%1 <= (SELECT built FROM " + state + ") OR %1 > (SELECT lim FROM " + state + "))";
    auto when = [&](const std::string& key) {
        std::string s = indexed;
        for (std::size_t p; (p = s.find("%1")) != std::string::npos;)
            s.replace(p, 2, key);
        return s;
    };
    execSql(db, "CREATE TABLE " + state +
                    "(id INTEGER PRIMARY KEY CHECK(id=1), built INTEGER NOT NULL, lim INTEGER NOT NULL)");
    execSql(db, "INSERT INTO " + state + " VALUES(1, 0, (SELECT coalesce(max(" + quoteName(t.rowIdColumn) +
                    "), 0) FROM " + quoteName(t.name) + "))");
    const bool building = !readTextIndexState(db, t).complete();
    for (const IndexedColumn& ic : indexedColumns(t)) {
        const std::string col = quoteName(ic.column->name);
        const std::string ftsName = textIndexTable(t, ic.column->name);
        execSql(db, "CREATE VIRTUAL TABLE " + ic.fts + " USING fts5(" + col +
                        ", content='', detail=none, columnsize=0, tokenize='" + kTokenizerName + " " +
                        std::to_string(kTextIndexVersion) + "')");
        // Until a build is complete the index merges no pieces as rows are written: such a
        // merge takes as long as the pieces it meets, at once. The build's steps merge them a
        // few pages at a time instead (tidyTextIndex). A table without rows has nothing to
        // build, and its index merges as usual from the start.
        if (building)
            setAutomerge(db, ic.fts, 0);
        // A Null is indexed as an empty text, so that every row has its tokens.
        const std::string add = "INSERT INTO " + ic.fts + "(rowid, " + col + ") VALUES(new." + ic.key +
                                ", coalesce(new." + col + ", ''));";
        const std::string remove = "INSERT INTO " + ic.fts + "(" + ic.fts + ", rowid, " + col +
                                   ") VALUES('delete', old." + ic.key + ", coalesce(old." + col + ", ''));";
        execSql(db, "CREATE TRIGGER " + quoteName(ftsName + "$i") + " AFTER INSERT ON " + ic.source +
                        " WHEN " + when("new." + ic.key) + " BEGIN " + add + " END");
        execSql(db, "CREATE TRIGGER " + quoteName(ftsName + "$d") + " AFTER DELETE ON " + ic.source +
                        " WHEN " + when("old." + ic.key) + " BEGIN " + remove + " END");
        execSql(db, "CREATE TRIGGER " + quoteName(ftsName + "$u") + " AFTER UPDATE OF " + col + " ON " +
                        ic.source + " WHEN " + when("old." + ic.key) + " BEGIN " + remove + add + " END");
    }
}

int textIndexPieces(sqlite3* db, const TableInfo& t)
{
    int most = 0;
    for (const auto& ic : indexedColumns(t)) {
        // One row per run of leaf pages of each piece; the table is small beside the index.
        Stmt count = prepareSql(db, "SELECT count(DISTINCT segid) FROM " +
                                        quoteName(textIndexTable(t, ic.column->name) + "_idx"));
        if (count.step())
            most = std::max(most, sqlite3_column_int(count.get(), 0));
    }
    return most;
}

namespace {

// One 'merge' command per index column, in one transaction. A positive amount merges as the
// index does by itself (the level with the most pieces, once it has four or more); a negative
// one merges the pieces of every level together, as 'optimize' does, but only so many pages at a
// time. FTS5 tells work done by two changes or more.
bool runMerge(sqlite3* db, const TableInfo& t, int amount)
{
    bool worked = false;
    execSql(db, "BEGIN IMMEDIATE");
    try {
        for (const auto& ic : indexedColumns(t)) {
            const sqlite3_int64 before = sqlite3_total_changes64(db);
            execSql(db, "INSERT INTO " + ic.fts + "(" + ic.fts + ", rank) VALUES('merge', " +
                            std::to_string(amount) + ")");
            worked = worked || sqlite3_total_changes64(db) - before >= 2;
        }
        execSql(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return worked;
}

} // namespace

bool tidyTextIndex(sqlite3* db, const TableInfo& t, int pages)
{
    return runMerge(db, t, std::max(pages, 1));
}

bool mergeTextIndex(sqlite3* db, const TableInfo& t, int pages)
{
    return runMerge(db, t, -std::max(pages, 1));
}

TextIndexState buildTextIndex(sqlite3* db, const TableInfo& t, int maxRows, int budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    const auto overBudget = [&] {
        return budgetMs > 0 &&
               std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(budgetMs);
    };
    TextIndexState s = readTextIndexState(db, t);
    if (s.complete() || !s.present)
        return s;
    const std::vector<IndexedColumn> cols = indexedColumns(t);
    const std::string rid = quoteName(t.rowIdColumn);
    std::string select = "SELECT t." + rid;
    for (const auto& ic : cols)
        select += std::string(", coalesce(") + (ic.column->large() ? "b." : "t.") +
                  quoteName(ic.column->name) + ", '')";
    select += " FROM " + quoteName(t.name) + " AS t";
    if (t.hasLarge)
        select += " LEFT JOIN " + quoteName(t.sideTable()) + " AS b ON b.\"jet$rid\"=t." + rid;
    select += " WHERE t." + rid + " > ? AND t." + rid + " <= ? ORDER BY t." + rid + " LIMIT ?";

    execSql(db, "BEGIN IMMEDIATE");
    try {
        s = readTextIndexState(db, t); // another connection may have moved on meanwhile
        if (!s.complete()) {
            Stmt rows = prepareSql(db, select);
            std::vector<Stmt> inserts;
            for (const auto& ic : cols)
                inserts.push_back(prepareSql(db, "INSERT INTO " + ic.fts + "(rowid, " +
                                                     quoteName(ic.column->name) + ") VALUES(?, ?)"));
            sqlite3_bind_int64(rows.get(), 1, s.built);
            sqlite3_bind_int64(rows.get(), 2, s.limit);
            sqlite3_bind_int(rows.get(), 3, maxRows);
            int n = 0;
            std::int64_t last = s.built;
            bool stopped = false; // rows may be left within the limit
            while (!(stopped = n > 0 && overBudget()) && rows.step()) {
                last = sqlite3_column_int64(rows.get(), 0);
                for (std::size_t c = 0; c < cols.size(); ++c) {
                    Stmt& ins = inserts[c];
                    sqlite3_bind_int64(ins.get(), 1, last);
                    sqlite3_bind_value(ins.get(), 2, sqlite3_column_value(rows.get(), int(c + 1)));
                    ins.run();
                }
                ++n;
            }
            s.built = n < maxRows && !stopped ? s.limit : last;
            Stmt up = prepareSql(db, "UPDATE " + stateTable(t) + " SET built=?");
            sqlite3_bind_int64(up.get(), 1, s.built);
            up.run();
            // Complete: rows written from now on are few at a time, and the index merges its
            // pieces as they come again.
            if (s.complete())
                for (const auto& ic : cols)
                    setAutomerge(db, ic.fts, kAutomerge);
        }
        execSql(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return s;
}

namespace {
// The upper bound of the held rows: any row the transaction adds.
constexpr std::int64_t kHeldLimit = std::numeric_limits<std::int64_t>::max();
} // namespace

std::optional<HeldTextRows> holdTextIndex(sqlite3* db, const TableInfo& t)
{
    HeldTextRows held;
    held.before = readTextIndexState(db, t);
    if (t.textColumns.empty() || !held.before.complete())
        return std::nullopt;
    Stmt top =
        prepareSql(db, "SELECT coalesce(max(" + quoteName(t.rowIdColumn) + "), 0) FROM " + quoteName(t.name));
    held.above = top.step() ? sqlite3_column_int64(top.get(), 0) : 0;
    // Every row up to the highest is in the index: by the state before, or by the triggers.
    Stmt up = prepareSql(db, "UPDATE " + stateTable(t) + " SET built=?, lim=?");
    sqlite3_bind_int64(up.get(), 1, held.above);
    sqlite3_bind_int64(up.get(), 2, kHeldLimit);
    up.run();
    return held;
}

void addHeldTextRows(sqlite3* db, const TableInfo& t, const HeldTextRows& held)
{
    const TextIndexState now = readTextIndexState(db, t);
    if (!now.present || now.built != held.above || now.limit != kHeldLimit)
        return;
    // What the insert triggers write, for every row of the source above the held identity.
    for (const IndexedColumn& ic : indexedColumns(t)) {
        const std::string col = quoteName(ic.column->name);
        Stmt add =
            prepareSql(db, "INSERT INTO " + ic.fts + "(rowid, " + col + ") SELECT " + ic.key + ", coalesce(" +
                               col + ", '') FROM " + ic.source + " WHERE " + ic.key + " > ?");
        sqlite3_bind_int64(add.get(), 1, held.above);
        add.run();
    }
    Stmt up = prepareSql(db, "UPDATE " + stateTable(t) + " SET built=?, lim=?");
    sqlite3_bind_int64(up.get(), 1, held.before.built);
    sqlite3_bind_int64(up.get(), 2, held.before.limit);
    up.run();
}

std::int64_t countRows(sqlite3* db, const TableInfo& t, std::optional<std::int64_t> above,
                       std::optional<std::int64_t> upTo)
{
    const std::string rid = quoteName(t.rowIdColumn);
    std::string sql = "SELECT count(*) FROM " + quoteName(t.name) + " WHERE 1";
    if (above)
        sql += " AND " + rid + " > " + std::to_string(*above);
    if (upTo)
        sql += " AND " + rid + " <= " + std::to_string(*upTo);
    Stmt st = prepareSql(db, sql);
    return st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
}

} // namespace jet::detail

namespace jet {
namespace {

std::atomic<bool> usedForSearches{true};

// The rows of every indexed table together.
TextIndexProgress progressOf(detail::Database& db)
{
    TextIndexProgress p;
    p.complete = true;
    for (const auto& name : db.tableNames()) {
        const detail::TableInfo& t = db.table(name);
        if (!detail::hasTextIndexColumns(t))
            continue;
        const detail::TextIndexState s = detail::readTextIndexState(db.handle(), t);
        if (!s.present) {
            p.complete = false;
            continue;
        }
        const std::int64_t total = detail::countRows(db.handle(), t);
        p.total += total;
        p.done += s.complete() ? total : total - detail::countRows(db.handle(), t, s.built, s.limit);
        p.complete = p.complete && s.complete();
    }
    return p;
}

// A connection for the index's upkeep: a kept one when the file is kept (KeptFiles), so that a
// step neither opens the file nor, as its last connection, folds the log in as it closes.
std::shared_ptr<detail::Database> upkeepConnection(const std::string& connectionString)
{
    std::shared_ptr<detail::Database> db = detail::acquireDatabase(connectionString);
    db->checkCatalog();
    return db;
}

} // namespace

void detail::dropTextIndexes(const std::string& connectionString)
{
    const std::shared_ptr<detail::Database> connection = upkeepConnection(connectionString);
    sqlite3* db = connection->handle();
    execSql(db, "BEGIN IMMEDIATE");
    try {
        for (const auto& name : connection->tableNames())
            if (const detail::TableInfo& t = connection->table(name); detail::hasTextIndexColumns(t))
                detail::dropTextIndex(db, t);
        execSql(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void TextIndex::Warm(const std::string& connectionString)
{
    std::shared_ptr<detail::Database> db = detail::openDatabase(connectionString);
    for (const auto& name : db->tableNames()) {
        const detail::TableInfo& t = db->table(name);
        if (!t.textIndexed || t.textColumns.empty())
            continue;
        // The most frequent letter of English and character of Chinese: whichever most rows
        // hold leaves the connection with every row's identity (TextSearch.cpp).
        for (const char* common : {"e", "\xE7\x9A\x84"})
            for (const std::size_t c : t.textColumns) {
                const std::string sql = "Select * FROM [" + t.name + "] WHERE ([" + t.columns[c].name +
                                        "] Like '%" + common + "%')";
                const detail::Statement st = detail::parseStatement(sql);
                db->selectRowIds(std::get<detail::Select>(st), sql);
            }
    }
}

void TextIndex::AddAtCommit(const std::string& connectionString, const std::string& table)
{
    detail::openDatabase(connectionString)->holdTextIndex(table);
}

TextIndexProgress TextIndex::Progress(const std::string& connectionString)
{
    return progressOf(*upkeepConnection(connectionString));
}

int TextIndex::Pieces(const std::string& connectionString)
{
    const std::shared_ptr<detail::Database> connection = upkeepConnection(connectionString);
    detail::Database& db = *connection;
    int most = 0;
    for (const auto& name : db.tableNames()) {
        const detail::TableInfo& t = db.table(name);
        if (t.textIndexed && !t.textColumns.empty())
            most = std::max(most, detail::textIndexPieces(db.handle(), t));
    }
    return most;
}

bool TextIndex::MergeWhileBuilding(const std::string& connectionString, int pages)
{
    const std::shared_ptr<detail::Database> connection = upkeepConnection(connectionString);
    detail::Database& db = *connection;
    for (const auto& name : db.tableNames()) {
        const detail::TableInfo& t = db.table(name);
        if (!detail::hasTextIndexColumns(t))
            continue;
        const detail::TextIndexState s = detail::readTextIndexState(db.handle(), t);
        if (s.present && !s.complete() && detail::tidyTextIndex(db.handle(), t, pages))
            return true;
    }
    return false;
}

bool TextIndex::Merge(const std::string& connectionString, int pages)
{
    const std::shared_ptr<detail::Database> connection = upkeepConnection(connectionString);
    detail::Database& db = *connection;
    // One table at a time, in the order of the catalog: the first with work to do.
    for (const auto& name : db.tableNames()) {
        const detail::TableInfo& t = db.table(name);
        if (t.textIndexed && !t.textColumns.empty() && detail::mergeTextIndex(db.handle(), t, pages))
            return true;
    }
    return false;
}

TextIndexProgress TextIndex::Build(const std::string& connectionString, int maxRows, int budgetMs)
{
    const std::shared_ptr<detail::Database> connection = upkeepConnection(connectionString);
    detail::Database& db = *connection;
    // One table at a time, in the order of the catalog.
    for (const auto& name : db.tableNames()) {
        const detail::TableInfo& t = db.table(name);
        const detail::TextIndexState s = detail::hasTextIndexColumns(t)
                                             ? detail::readTextIndexState(db.handle(), t)
                                             : detail::TextIndexState{};
        if (s.present && !s.complete()) {
            detail::buildTextIndex(db.handle(), t, maxRows, budgetMs);
            break;
        }
    }
    return progressOf(db);
}

} // namespace jet

namespace jet {

void TextIndex::SetUsedForSearches(bool used)
{
    usedForSearches = used;
}

namespace detail {
bool textIndexUsed()
{
    return usedForSearches;
}
} // namespace detail

} // namespace jet
