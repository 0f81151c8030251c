// SPDX-License-Identifier: MIT
#include "platform/jet/TextSearch.h"

#include "platform/jet/Database.h"
#include "platform/jet/Text.h"
#include "platform/jet/TextIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <numeric>

namespace jet::detail {

std::optional<IndexLeaf> indexLeaf(const TableInfo& t, const Expr& e)
{
    // Forms before the fourth hold tokens with letter case folded for ASCII only, which miss
    // rows that the comparisons now find.
    if (!t.textIndexed || t.textHeld || !textIndexUsed() || t.textIndexVersion < 4)
        return std::nullopt;
    const bool like = e.kind == Expr::Kind::Like;
    if (!like && !(e.kind == Expr::Kind::Compare && e.text == "="))
        return std::nullopt;
    const Expr* col = e.left.get();
    const Expr* lit = e.right.get();
    if (!like && col->kind == Expr::Kind::Text)
        std::swap(col, lit);
    if (col->kind != Expr::Kind::Column || lit->kind != Expr::Kind::Text)
        return std::nullopt;
    if (!isTextColumn(t, col->text))
        return std::nullopt;
    std::string_view k = lit->text;
    if (like) {
        if (k.size() < 3 || k.front() != '%' || k.back() != '%')
            return std::nullopt;
        k = k.substr(1, k.size() - 2);
        if (k.find_first_of("%_") != std::string_view::npos)
            return std::nullopt;
    }
    if (k.find('\0') != std::string_view::npos)
        return std::nullopt;
    const TextQuery q = textQueryFor(k, t.textIndexVersion, !like);
    if (q.match.empty())
        return std::nullopt;
    const ColumnInfo& c = t.columns[std::size_t(t.find(col->text))];
    // The first form also holds the words after a NUL byte, which LIKE does not read; its rows
    // are always checked.
    const bool decides = like && q.exact && t.textIndexVersion >= 2;
    return IndexLeaf{quoteName(textIndexTable(t, c.name)),
                     q.match,
                     q.wholeTokensMatch,
                     decides ? q.absentMatch : std::string(),
                     decides,
                     &c,
                     like,
                     std::string(k)};
}

bool isTextColumn(const TableInfo& t, std::string_view column)
{
    const int i = t.find(column);
    return i >= 0 &&
           std::find(t.textColumns.begin(), t.textColumns.end(), std::size_t(i)) != t.textColumns.end();
}

bool mentionsText(const TableInfo& t, const Expr& e)
{
    if (e.kind == Expr::Kind::Column)
        return isTextColumn(t, e.text);
    return (e.left && mentionsText(t, *e.left)) || (e.right && mentionsText(t, *e.right));
}

namespace {

using Ids = std::vector<std::int64_t>;

Ids intersect(const Ids& a, const Ids& b)
{
    Ids out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

Ids without(const Ids& a, const Ids& b)
{
    Ids out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// The rows of `within` that hold a character, from the index's list of the rows that hold it and
// its list of the rows that lack it. For a character most rows hold the first is long and the
// second short, for a rare one the other way round: both are read side by side and the one that
// ends first answers. Every row of the table is in its columns' index (a Null as an empty text),
// so the rows less those that lack the character are those that hold it.
Ids withinHolding(const Ids& within, Stmt holding, Stmt lacking)
{
    Ids holds, lacks;
    for (;;) {
        if (!holding.step())
            return intersect(holds, within);
        holds.push_back(sqlite3_column_int64(holding.get(), 0));
        if (!lacking.step())
            return without(within, lacks);
        lacks.push_back(sqlite3_column_int64(lacking.get(), 0));
    }
}

// Reads one column of a table's rows through an incremental blob handle.
class BlobReader
{
public:
    BlobReader(sqlite3* db, std::string table, std::string column)
        : db_(db), table_(std::move(table)), column_(std::move(column))
    {
    }
    ~BlobReader()
    {
        if (blob_)
            sqlite3_blob_close(blob_);
    }
    BlobReader(const BlobReader&) = delete;
    BlobReader& operator=(const BlobReader&) = delete;

    bool usable() const { return !table_.empty(); }

    // Whether the row's value holds the key; nothing when the value can not be read this way
    // (no such row, a Null), for the caller to read it otherwise.
    std::optional<bool> contains(std::int64_t id, const LikeChecker& like)
    {
        const int rc = blob_ ? sqlite3_blob_reopen(blob_, id)
                             : sqlite3_blob_open(db_, "main", table_.c_str(), column_.c_str(), id, 0, &blob_);
        if (rc != SQLITE_OK) {
            if (blob_)
                sqlite3_blob_close(blob_);
            blob_ = nullptr;
            return std::nullopt;
        }
        constexpr int kPiece = 4096;
        const int total = sqlite3_blob_bytes(blob_);
        // The key is folded; a character of the text may take up to three bytes for each byte of
        // its folding (KELVIN SIGN folds to "k"), so this much of a piece is read again.
        const std::size_t overlap = 3 * like.keySize() - 1;
        buffer_.clear();
        for (int at = 0; at < total;) {
            const int n = std::min(kPiece, total - at);
            const std::size_t old = buffer_.size();
            buffer_.resize(old + std::size_t(n));
            if (sqlite3_blob_read(blob_, buffer_.data() + old, n, at) != SQLITE_OK)
                return std::nullopt;
            at += n;
            // A NUL ends the text for LIKE.
            if (const void* nul = std::memchr(buffer_.data() + old, 0, std::size_t(n))) {
                buffer_.resize(std::size_t(static_cast<const char*>(nul) - buffer_.data()));
                return like.foundIn(buffer_.data(), buffer_.size());
            }
            if (like.foundIn(buffer_.data(), buffer_.size()))
                return true;
            if (buffer_.size() > overlap)
                buffer_.erase(0, buffer_.size() - overlap);
        }
        return false;
    }

private:
    sqlite3* db_;
    std::string table_, column_;
    sqlite3_blob* blob_ = nullptr;
    std::string buffer_;
};

} // namespace

// A search answered from row sets: the index gives each comparison's candidates, sorted by
// identity; a category condition beside it comes from the table's own indexes and narrows the
// candidates before any is checked; candidates the index alone does not decide are checked by
// reading just that one column of each. `within` limits the rows wanted; rows in `known` are
// already in the answer (the other side of an OR) and are left out unchecked.
std::optional<std::vector<std::int64_t>>
Database::rowIdsFromIndex(const TableInfo& t, const Expr& e, const std::vector<std::int64_t>* within,
                          const std::vector<std::int64_t>* known) const
{
    if (!mentionsText(t, e))
        return std::nullopt;
    auto part = [&](const Expr& p, const Ids* in, const Ids* skip) -> std::optional<Ids> {
        if (mentionsText(t, p))
            return rowIdsFromIndex(t, p, in, skip);
        Ids ids = rowIdsBySql(t, p);
        return in ? intersect(ids, *in) : ids;
    };
    if (e.kind == Expr::Kind::And) {
        // The side without text first: it is cheap and narrows the other.
        const Expr* first = e.left.get();
        const Expr* second = e.right.get();
        if (mentionsText(t, *first) && !mentionsText(t, *second))
            std::swap(first, second);
        std::optional<Ids> l = part(*first, within, nullptr);
        if (!l)
            return std::nullopt;
        return part(*second, &*l, known);
    }
    if (e.kind == Expr::Kind::Or) {
        std::optional<Ids> l = part(*e.left, within, known);
        if (!l)
            return std::nullopt;
        std::optional<Ids> r = part(*e.right, within, &*l);
        if (!r)
            return std::nullopt;
        Ids out;
        std::set_union(l->begin(), l->end(), r->begin(), r->end(), std::back_inserter(out));
        return out;
    }

    const std::optional<IndexLeaf> leaf = indexLeaf(t, e);
    if (!leaf)
        return std::nullopt;
    // A pattern SQLite refuses stays with SQLite, which reports it.
    if (leaf->like &&
        leaf->key.size() + 2 > std::size_t(sqlite3_limit(db_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)))
        return std::nullopt;
    auto indexRows = [&](const std::string& match) {
        Stmt st =
            prepare("SELECT rowid FROM " + leaf->fts + " WHERE " + leaf->fts + " MATCH ? ORDER BY rowid");
        st.bind(1, Value(match));
        return st;
    };
    if (within && !leaf->absent.empty())
        return withinHolding(*within, indexRows(leaf->match), indexRows(leaf->absent));
    if (!leaf->absent.empty()) {
        // A character most rows hold: all rows less the few that lack it. The first time, the
        // two lists are read side by side; when the rows that lack it end first, both are read
        // whole and together they are every row, kept for the next searches.
        if (const Ids* all = knownAllRows(t)) {
            Ids lacks;
            Stmt st = indexRows(leaf->absent);
            while (st.step())
                lacks.push_back(sqlite3_column_int64(st.get(), 0));
            return without(*all, lacks);
        }
        Ids holds, lacks;
        Stmt holding = indexRows(leaf->match);
        Stmt lacking = indexRows(leaf->absent);
        for (;;) {
            if (!holding.step())
                return holds; // a rare character after all: its list was the short one
            holds.push_back(sqlite3_column_int64(holding.get(), 0));
            if (!lacking.step())
                break;
            lacks.push_back(sqlite3_column_int64(lacking.get(), 0));
        }
        // The rows that lack it ended first: every row comes from the table itself, which is
        // far cheaper to read than the rest of the long list, and is kept for the next searches.
        Ids all = allRowIds(t);
        Ids out = without(all, lacks);
        rememberAllRows(t, std::move(all));
        return out;
    }
    auto candidates = [&](const std::string& match) {
        Ids ids;
        Stmt st = indexRows(match);
        while (st.step())
            ids.push_back(sqlite3_column_int64(st.get(), 0));
        return within ? intersect(ids, *within) : ids;
    };
    // Rows that few are checked sooner than a prefix term of a common word is read.
    constexpr std::size_t kFewToCheck = 2000;
    Ids ids;
    if (!leaf->narrow.empty())
        ids = candidates(leaf->narrow);
    if (leaf->narrow.empty() || ids.size() > kFewToCheck)
        ids = candidates(leaf->match);
    if (known)
        ids = without(ids, *known);
    // Nothing to check: a keyword no row holds is answered by the index alone.
    if (leaf->decides || ids.empty())
        return ids;

    const ColumnInfo& c = *leaf->column;
    Stmt read = c.large() ? prepare("SELECT " + quoteName(c.name) + " FROM " + quoteName(t.sideTable()) +
                                    " WHERE \"jet$rid\"=?")
                          : prepare("SELECT " + quoteName(c.name) + " FROM " + quoteName(t.name) + " WHERE " +
                                    quoteName(t.rowIdColumn) + "=?");
    const std::optional<LikeChecker> like = leaf->like ? std::optional<LikeChecker>(leaf->key) : std::nullopt;
    // The second form of the index names the values that are not well-formed UTF-8; the others
    // need no such test before a byte search decides.
    std::optional<Ids> malformed;
    if (like && t.textIndexVersion >= 2) {
        malformed.emplace();
        Stmt st = indexRows(malformedRowsQuery());
        while (st.step())
            malformed->push_back(sqlite3_column_int64(st.get(), 0));
    }
    // A long well-formed value is read in pieces until the key turns up, so a hit near the start
    // leaves the rest of its pages unread.
    BlobReader pieces(
        db_, c.large() && like && like->streamable() && malformed ? t.sideTable() : std::string(), c.name);
    Ids out;
    for (std::int64_t id : ids) {
        if (pieces.usable() && !std::binary_search(malformed->begin(), malformed->end(), id)) {
            if (const std::optional<bool> hit = pieces.contains(id, *like)) {
                if (*hit)
                    out.push_back(id);
                continue;
            }
        }
        sqlite3_bind_int64(read.get(), 1, id);
        if (read.step()) {
            sqlite3_stmt* s = read.get();
            // LIKE reads any value as text; "=" between the column's text and a text finds
            // nothing in a value of another type.
            const int type = sqlite3_column_type(s, 0);
            bool hit = false;
            if (type != SQLITE_NULL && (like || type == SQLITE_TEXT)) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const std::size_t n = std::size_t(sqlite3_column_bytes(s, 0));
                const bool wellFormed = malformed && type == SQLITE_TEXT &&
                                        !std::binary_search(malformed->begin(), malformed->end(), id);
                hit = p && (like ? like->matches(p, n, wellFormed) : equalUnderNoCase({p, n}, leaf->key));
            }
            if (hit)
                out.push_back(id);
        }
        sqlite3_reset(read.get());
    }
    return out;
}

std::vector<std::int64_t> Database::allRowIds(const TableInfo& t) const
{
    const std::string id = quoteName(t.rowIdColumn);
    const std::string table = quoteName(t.name);
    std::vector<std::int64_t> all;
    // Identities without a gap (a table whose rows were never deleted) are told by the first,
    // the last and the count, which the table's pages give without a step per row. Each is asked
    // on its own: SQLite finds a lone min() or max() at an end of the table's tree and counts
    // pages without reading their rows, but answers the three together with a scan of every row.
    Stmt span = prepare("SELECT (SELECT min(" + id + ") FROM " + table + "), (SELECT max(" + id + ") FROM " +
                        table + "), (SELECT count(*) FROM " + table + ")");
    if (span.step() && sqlite3_column_type(span.get(), 0) != SQLITE_NULL) {
        const std::int64_t first = sqlite3_column_int64(span.get(), 0);
        const std::int64_t last = sqlite3_column_int64(span.get(), 1);
        const std::int64_t count = sqlite3_column_int64(span.get(), 2);
        if (last - first + 1 == count) {
            all.resize(std::size_t(count));
            std::iota(all.begin(), all.end(), first);
            return all;
        }
    }
    Stmt st = prepare("SELECT " + id + " FROM " + table + " ORDER BY " + id);
    while (st.step())
        all.push_back(sqlite3_column_int64(st.get(), 0));
    return all;
}

std::optional<std::pair<std::int64_t, std::int64_t>> Database::rowsStamp() const
{
    // A transaction that has written nothing yet (the program opens every unit of work as one)
    // still reads the committed rows.
    const std::int64_t changes = sqlite3_total_changes64(db_);
    if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE && changes != changesAtBegin_)
        return std::nullopt;
    Stmt st = prepare("PRAGMA data_version");
    if (!st.step())
        return std::nullopt;
    return std::make_pair(changes, std::int64_t(sqlite3_column_int64(st.get(), 0)));
}

std::uint64_t Database::nextSerial()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::string Database::readerKey() const
{
    if (!rowsStamp())
        return {};
    return std::to_string(serial_);
}

std::string Database::changeStamp() const
{
    const auto stamp = rowsStamp();
    if (!stamp)
        return {};
    return std::to_string(serial_) + ':' + std::to_string(stamp->first) + ':' + std::to_string(stamp->second);
}

const std::vector<std::int64_t>* Database::knownAllRows(const TableInfo& t) const
{
    const auto known = std::find_if(allRows_.begin(), allRows_.end(),
                                    [&](const AllRows& rows) { return rows.table == t.name; });
    if (known == allRows_.end())
        return nullptr;
    const auto stamp = rowsStamp();
    return stamp && *stamp == known->stamp ? &known->ids : nullptr;
}

void Database::rememberAllRows(const TableInfo& t, std::vector<std::int64_t> ids) const
{
    const auto stamp = rowsStamp();
    if (!stamp)
        return;
    // One list per table: a search of the articles and of their attachments' text takes turns.
    std::erase_if(allRows_,
                  [&](const AllRows& rows) { return rows.table == t.name || rows.stamp != *stamp; });
    allRows_.push_back(AllRows{t.name, *stamp, std::move(ids)});
}

} // namespace jet::detail
