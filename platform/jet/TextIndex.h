// SPDX-License-Identifier: MIT
// The text index of the columns a table's layout names (TableLayout::textColumns): one
// contentless FTS5 table per column with the engine's own tokenizer, kept in step by triggers
// inside the row's transaction.
//
// Tokens. Text is read as the engine's LIKE reads it: whole UTF-8 characters, every letter at
// its simple case folding (CaseFold.h; the first three forms folded ASCII letters only). A run of ASCII
// letters and digits (a word) gives, for every position in it, the piece of at most kWordPiece characters
// that starts there; with the 1- and 2-character prefix indexes a word's substring becomes a prefix query. A
// run of other non-ASCII characters (Chinese, Japanese, Korean, full-width forms, emoji, accented letters)
// gives every character and every overlapping pair. ASCII punctuation and spaces give tokens
// of their own together with their neighbours (the second and fifth forms below).
//
// A search "Like '%k%'" or "= 'k'" asks the index for the rows that hold every token k
// needs; the caller still checks those rows with the real comparison unless the index alone
// decides it (a single word of up to kWordPiece characters, or one or two such characters; one
// character with up to four punctuation characters or spaces on one side; up to four of these alone).
// For a character most texts hold, the index also lists the rows that lack it, so that a search
// within a few rows (a category) reads the short list rather than the long one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace jet::detail {

struct TableInfo;

constexpr std::size_t kWordPiece = 8;

// False while searches are told to scan (TextIndex::SetUsedForSearches).
bool textIndexUsed();

// Registers the tokenizer on a connection; every connection that writes an indexed table needs it.
void registerTextTokenizer(sqlite3* db);

// The form of index that new tables get. The second form adds, for each value, a junction
// token for every two words or wide characters with at most four ASCII punctuation or space
// characters between them (the last character before, those between, the first after, behind
// the byte 0x01), its length in bytes (behind 0x02), and the token 0x03 when the value is not
// well-formed UTF-8. The third form lists, for each of a fixed set of common characters (ASCII
// letters and digits and the most frequent Chinese characters) that a value does not hold, the
// character behind the byte 0x04; a Null value is indexed as an empty text, so it lacks them all.
// The fourth form reads every value and key case-folded, letters of all scripts alike; its length
// token is the folded length. Searches use only an index of this form or a later one.
// The fifth form adds, for every run of ASCII punctuation and spaces, its first one to four
// characters behind the word or wide character before it (behind the byte 0x05, that character
// first), its last one to four before the character after it (behind 0x06, that character last),
// and every piece of one to four characters of the run itself (behind 0x07); so a keyword with
// punctuation or spaces at either end, or made of nothing else, is found by its tokens too.
// The sixth form writes the side of a word in those tokens with the word's piece rather than
// one character: behind 0x05 the punctuation first, then the word's last kWordPiece characters
// reversed; behind 0x06 the punctuation, then the word's first kWordPiece characters. A keyword
// such as ".NET" or "C++" is then one prefix query that decides it alone.
// The seventh form adds, for every two words with one to four ASCII punctuation or space
// characters between them, two pair tokens: behind the byte 0x08 the word after, the run, then
// the word before; behind 0x0E the word before, the run, then the word after. The word after
// is its first kWordPiece characters, the word before its last ones reversed, each followed by
// the byte 0xFF when that is the whole word. A phrase of words is then asked for by its pairs,
// each keyed by a word the phrase holds whole, rather than by every row holding its words apart.
// The eighth form adds, for every word with such a run and a word on each side, a triple token:
// behind the byte 0x0F the word's side as in a pair token, the run before it, 0xFE, the run after
// it, 0xFE, then the last four characters of the word before (from its end) and the first four
// of the word after, one of each in turn, 0xFD past the end of either. A phrase of three words
// whose outer words are short enough is then decided by one prefix query, without reading rows.
// The ninth form adds, for two words joined by one to four punctuation characters and no space,
// two join tokens: behind the byte 0x10 the run, 0xFE, the last character of the word before,
// then the side of the word after; behind 0x11 the run, 0xFE, the first character of the word
// after, then the side of the word before. A keyword such as "e-mail" is then one prefix query.
constexpr int kTextIndexVersion = 9;

// The tokens of a document, in order, duplicates included.
std::vector<std::string> textTokens(std::string_view text, int version = kTextIndexVersion);

// What the index can answer for a substring k.
struct TextQuery
{
    std::string match;  // FTS5 query; empty when the index can not narrow the rows
    bool exact = false; // the index's rows are exactly the rows that contain k
    // For a single common character: the FTS5 query for the rows that lack it (third form).
    std::string absentMatch;
    // The query without its prefix terms, when it has both kinds and the rows are checked
    // afterwards: FTS5 answers a prefix term by merging the lists of every token it starts in
    // memory, tens of milliseconds for a word most rows hold, where a token asked whole takes one.
    // When the whole tokens alone leave few rows, those are checked without the prefix terms.
    std::string wholeTokensMatch;
};
// equality: for "= k" rather than "Like '%k%'".
TextQuery textQueryFor(std::string_view k, int version = kTextIndexVersion, bool equality = false);
// The FTS5 query for the rows whose value is not well-formed UTF-8 (second form).
std::string malformedRowsQuery();

// Candidate rows from the index are checked with these, which decide exactly as the
// connection's LIKE and NOCASE do (both with letter case folded, CaseFold.h).
// "text LIKE '%k%'" for a k without '%' and '_'. The text is followed by a NUL byte, as
// sqlite3_column_text gives it; a NUL inside ends the text for LIKE. Well-formed UTF-8 is
// searched as bytes; anything else goes through SQLite's own matching.
class LikeChecker
{
public:
    explicit LikeChecker(std::string_view k);
    // wellFormed: the text is known to be well-formed UTF-8 up to its end.
    bool matches(const char* text, std::size_t size, bool wellFormed = false) const;
    // For well-formed text read in pieces: the key's bytes occur in these (a NUL is not
    // looked for). Only for a streamable checker.
    bool foundIn(const char* text, std::size_t size) const;
    bool streamable() const { return fast_ && !folded_.empty(); }
    std::size_t keySize() const { return folded_.size(); }

private:
    std::string pattern_; // "%k%"
    std::string folded_;  // k as well-formed text holds it, ASCII letters lower-cased
    bool letters_ = false;
    bool fast_ = true;
    bool caseFree_ = false; // the key is found in the text with ASCII letters folded alone
    bool asciiKey_ = false;
    // A byte of an ASCII key that letter case leaves alone and texts seldom hold (punctuation or
    // a digit), where a search can start without folding the text first; npos when none.
    std::size_t anchor_ = std::string::npos;
    bool foundFromAnchor(const char* text, std::size_t size) const;
    bool foundAsciiFolded(const char* text, std::size_t size) const;
};
// True when every character reads back as the bytes it was written with (strict UTF-8, none of
// the values SQLite replaces).
bool wellFormedUtf8(const char* text, std::size_t size);
// "a = b" between texts under the connection's NOCASE collation.
bool equalUnderNoCase(std::string_view a, std::string_view b);

// Index tables of one column.
std::string textIndexTable(const TableInfo& t, std::string_view column);
// True when the table's layout names text columns it has.
bool hasTextIndexColumns(const TableInfo& t);

struct TextIndexState
{
    bool present = false;
    std::int64_t built = 0; // rows up to this identity are in the index
    std::int64_t limit = 0; // rows above this identity are in the index
    bool complete() const { return present && built >= limit; }
};
TextIndexState readTextIndexState(sqlite3* db, const TableInfo& t);
// A file from before every indexed table kept its own state has one shared state, which belongs
// to the one table with index tables: that table takes it over. True when it did.
bool adoptSharedTextIndexState(sqlite3* db, const TableInfo& t);
// Creates the index tables, the triggers and the state for a table; existing rows (identities
// up to the current highest) are left for buildTextIndex.
void createTextIndex(sqlite3* db, const TableInfo& t);
// The form of the table's index (0 when it has none).
int textIndexVersion(sqlite3* db, const TableInfo& t);
// Removes the index's tables, triggers and state.
void dropTextIndex(sqlite3* db, const TableInfo& t);
// The same for every table of a data file, in one transaction: the file is then as one written
// before the index existed (which is how tests and benchmarks make such a file). The next
// operation that opens it makes the index's tables again, for a build.
void dropTextIndexes(const std::string& connectionString);
// The rows a transaction adds, held back from the index until it commits. Written one at a time,
// each row's tokens become a piece of index of their own (the index writes what it holds at every
// statement that follows), and many small pieces cost both their writing and their merging.
struct HeldTextRows
{
    TextIndexState before;  // the state as the transaction found it
    std::int64_t above = 0; // rows above this identity are held back
};
// Inside a transaction: leaves the rows added to the table from now on out of the index, as rows
// waiting for a build are (their identities lie between the state's bounds). Nothing when the index
// is not complete (a build is under way): rows are then indexed as they are written.
std::optional<HeldTextRows> holdTextIndex(sqlite3* db, const TableInfo& t);
// Adds the held rows to the index by one statement per column and gives the state back as it was;
// nothing when the state is no longer the one holdTextIndex left (the work that held them was taken
// back, and the rows since were indexed as they were written).
void addHeldTextRows(sqlite3* db, const TableInfo& t, const HeldTextRows& held);
// Adds up to maxRows waiting rows to the index in one transaction; answers the new state.
TextIndexState buildTextIndex(sqlite3* db, const TableInfo& t, int maxRows, int budgetMs = 0);
// The most pieces (FTS5 segments) one of the table's index columns is kept in.
int textIndexPieces(sqlite3* db, const TableInfo& t);
// While the table's index is built: merges pieces of each index column as the index itself
// would when rows are written, about `pages` pages each, in one transaction; true when any work
// was done.
bool tidyTextIndex(sqlite3* db, const TableInfo& t, int pages);
// Merges the pieces of each of the table's index columns toward one, about `pages` pages each,
// in one transaction; true when any work was done.
bool mergeTextIndex(sqlite3* db, const TableInfo& t, int pages);
// Rows still waiting and all rows of the table.
std::int64_t countRows(sqlite3* db, const TableInfo& t, std::optional<std::int64_t> above = {},
                       std::optional<std::int64_t> upTo = {});

} // namespace jet::detail
