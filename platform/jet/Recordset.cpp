// SPDX-License-Identifier: MIT
#include "platform/jet/RecordsetImpl.h"

#include "platform/jet/CaseFold.h"
#include "platform/jet/SqlParser.h"
#include "platform/jet/Text.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <sqlite3.h>

namespace jet {
namespace {

using detail::ColType;
using detail::quoteName;

// Thrown both at BOF/EOF and when the current row is marked deleted.
Error noRow()
{
    return Error(Error::Code::NoCurrentRow, "Either BOF or EOF is True, or the current row was deleted.");
}
Error notOpen()
{
    return Error(Error::Code::State, "Operation is not allowed when the recordset is closed.");
}

// The column of the table named `name`; throws NoSuchField when it has none.
int fieldColumn(const detail::TableInfo& table, std::string_view name)
{
    const int col = table.find(name);
    if (col < 0)
        throw Error(Error::Code::NoSuchField,
                    "Item \"" + std::string(name) +
                        "\" cannot be found in the collection of fields of this recordset.");
    return col;
}

// Chosen by the value's stored SQLite type, not the declared column type; the declared type
// matters only for text, where DateTime gives a date value.
Value readColumn(sqlite3_stmt* s, int i, ColType type)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Value(std::int64_t(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(s, i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, i));
        const int n = sqlite3_column_bytes(s, i);
        return Value(Bytes(p, p + n));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        // The length comes from sqlite3_column_bytes, so the text is not cut at an embedded NUL.
        std::string text(p, std::size_t(sqlite3_column_bytes(s, i)));
        if (type == ColType::DateTime)
            return Value::date(std::move(text));
        return Value(std::move(text));
    }
    }
}

// Compares two values as Jet's criteria do: numbers as numbers, text without letter case.
int compareValues(const Value& a, const Value& b)
{
    // Integer and Real meet as doubles, so 3 equals 3.0; any other pair is compared as folded
    // text, so 10 against "9" compares "10" with "9" and comes first.
    const bool an = a.kind() == Value::Kind::Integer || a.kind() == Value::Kind::Real;
    const bool bn = b.kind() == Value::Kind::Integer || b.kind() == Value::Kind::Real;
    if (an && bn) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return detail::compareFolded(a.toString(), b.toString());
}

} // namespace

// Each row's rowId is its index into memoryRows, and every column is typed Text; the recordset is
// read-only.
void Recordset::Impl::openMemory(const std::vector<std::string>& names,
                                 std::vector<std::vector<Value>> values)
{
    inMemory = true;
    open = true;
    readOnly = true;
    table = {};
    table.name = "schema";
    for (const auto& n : names) {
        detail::ColumnInfo c;
        c.name = n;
        c.type = ColType::Text;
        table.columns.push_back(c);
    }
    memoryRows = std::move(values);
    rows.clear();
    for (std::size_t i = 0; i < memoryRows.size(); ++i)
        rows.push_back(Row{std::int64_t(i), false, false, {}});
    pos = rows.empty() ? 0 : 0;
}

// Statements are dropped before the connection they were prepared on, and the row cache is marked
// empty so a later Open does not read stale values.
void Recordset::Impl::close() noexcept
{
    // Pending batch changes that were not sent are discarded, as CancelBatch would.
    largeStmts.clear();
    smallStmt.reset();
    db.reset();
    rows.clear();
    memoryRows.clear();
    inMemory = false;
    open = false;
    cachedRowId = -1;
    pos = 0;
}

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}
Recordset::~Recordset()
{
    impl_->close();
}

bool Recordset::IsOpen() const
{
    return impl_->open;
}
void Recordset::Close()
{
    if (!impl_->open)
        throw notOpen();
    impl_->close();
}

// Parses Source, opens the connection, and for a SELECT loads the row identities and prepares the
// statement that reads small columns.
void Recordset::Open()
{
    Impl& d = *impl_;
    if (d.open)
        throw Error(Error::Code::State, "Operation is not allowed when the recordset is open.");
    if (ActiveConnection.empty())
        throw Error(Error::Code::BadConnectionString, "The recordset has no ActiveConnection.");
    const std::shared_ptr<const detail::Statement> parsed = detail::parsedStatement(Source);
    const detail::Statement& st = *parsed;
    detail::traceStatement(Source);
    std::shared_ptr<detail::Database> db = detail::openDatabase(ActiveConnection);
    const auto* sel = std::get_if<detail::Select>(&st);
    if (!sel) {
        // Statements without rows run now; the recordset stays closed and so does its connection.
        db->execute(st, Source);
        return;
    }
    d.table = db->table(sel->table);
    // The set of rows is fixed here; rows stored later by others are not seen by this recordset.
    const std::vector<std::int64_t> ids = db->selectRowIds(*sel, Source);
    d.rows.clear();
    d.rows.reserve(ids.size());
    for (std::int64_t id : ids)
        d.rows.push_back(Impl::Row{id, false, false, {}});

    // The column list keeps table order minus large columns; Fields relies on that order when it
    // reads the cache by position.
    std::string cols;
    for (const auto& c : d.table.columns)
        if (!c.large())
            cols += (cols.empty() ? "" : ", ") + quoteName(c.name);
    d.smallStmt.emplace(db->prepare("SELECT " + cols + " FROM " + quoteName(d.table.name) + " WHERE " +
                                    quoteName(d.table.rowIdColumn) + "=?"));
    d.db = std::move(db);
    // Any LockType other than these two gives a writable recordset that sends each change as the
    // row is left.
    d.readOnly = LockType == adLockReadOnly;
    d.batch = LockType == adLockBatchOptimistic;
    d.inMemory = false;
    d.pos = 0;
    d.cachedRowId = -1;
    d.open = true;
}

bool Recordset::Eof() const
{
    if (!impl_->open)
        throw notOpen();
    // pos equal to the row count is the place after the last row.
    return impl_->pos >= long(impl_->rows.size());
}

bool Recordset::Bof() const
{
    if (!impl_->open)
        throw notOpen();
    // True at position -1 or when there are no rows at all.
    return impl_->pos < 0 || impl_->rows.empty();
}

long Recordset::RecordCount() const
{
    if (!impl_->open)
        throw notOpen();
    // Rows deleted in this recordset are left out; rows added and not yet sent count.
    long n = 0;
    for (const auto& r : impl_->rows)
        n += r.deleted ? 0 : 1;
    return n;
}

namespace {

// The next visible row index from i in direction step (+1/-1), skipping rows deleted in
// this recordset; returns -1 or size at the ends.
long stepVisible(const std::vector<Recordset::Impl::Row>& rows, long i, int step)
{
    // Example: rows [a, deleted, c], i=0, step +1 gives 2; from 2 it gives 3, the row count.
    const long n = long(rows.size());
    i += step;
    while (i >= 0 && i < n && rows[std::size_t(i)].deleted)
        i += step;
    return i < 0 ? -1 : (i > n ? n : i);
}

// Leaving a row sends its pending change at once, unless changes wait for UpdateBatch.
void saveBeforeMove(Recordset& rs, const Recordset::Impl& d)
{
    // A read-only recordset sends nothing, and in batch mode edits wait for UpdateBatch.
    if (!d.batch && !d.readOnly)
        rs.Update();
}

} // namespace

void Recordset::MoveFirst()
{
    if (!impl_->open)
        throw notOpen();
    // The pending edit is sent before the count is checked, so a just-added row is already stored
    // when the count is taken.
    saveBeforeMove(*this, *impl_);
    if (RecordCount() == 0)
        throw noRow();
    // Stepping forward from -1 lands on the first row not marked deleted.
    impl_->pos = stepVisible(impl_->rows, -1, 1);
}

void Recordset::MoveLast()
{
    if (!impl_->open)
        throw notOpen();
    saveBeforeMove(*this, *impl_);
    if (RecordCount() == 0)
        throw noRow();
    impl_->pos = stepVisible(impl_->rows, long(impl_->rows.size()), -1);
}

void Recordset::MoveNext()
{
    // Eof also throws when the recordset is closed.
    if (Eof())
        throw noRow();
    saveBeforeMove(*this, *impl_);
    impl_->pos = stepVisible(impl_->rows, impl_->pos, 1);
}

void Recordset::MovePrevious()
{
    if (!impl_->open)
        throw notOpen();
    // From row 0 this moves to -1, which is BOF; a second call there throws.
    if (impl_->pos < 0 || impl_->rows.empty())
        throw noRow();
    saveBeforeMove(*this, *impl_);
    impl_->pos = stepVisible(impl_->rows, impl_->pos, -1);
}

void Recordset::Move(long n)
{
    if (!impl_->open)
        throw notOpen();
    if (n == 0)
        return;
    // Moving forward at EOF or backward at BOF throws, but a move that overshoots from inside is
    // clamped.
    if ((n > 0 && Eof()) || (n < 0 && Bof()))
        throw noRow();
    saveBeforeMove(*this, *impl_);
    const int step = n > 0 ? 1 : -1;
    long p = impl_->pos;
    // Without deleted rows in the way this is one jump, which matters when paging deep into a
    // large rowset.
    bool anyDeleted = false;
    for (const auto& r : impl_->rows)
        if (r.deleted) {
            anyDeleted = true;
            break;
        }
    if (!anyDeleted) {
        p += n;
        // Example: 10 rows, pos 8, n=5 gives 13, clamped to 10 (EOF); n=-20 gives -1 (BOF).
        impl_->pos = p < 0 ? -1 : (p > long(impl_->rows.size()) ? long(impl_->rows.size()) : p);
        return;
    }
    // Each step skips deleted rows; the loop ends early once either end is reached.
    for (long k = 0; k < (n > 0 ? n : -n) && p >= 0 && p < long(impl_->rows.size()); ++k)
        p = stepVisible(impl_->rows, p, step);
    impl_->pos = p;
}

void Recordset::Find(const std::string& criterion)
{
    if (!impl_->open)
        throw notOpen();
    // Only one comparison or Like is accepted; And, Or and other forms are refused.
    auto expr = detail::parseCriterion(criterion);
    if (expr->kind != detail::Expr::Kind::Compare && expr->kind != detail::Expr::Kind::Like)
        throw Error(Error::Code::Unsupported, "Find takes one comparison, not \"" + criterion + "\".");
    if (expr->left->kind != detail::Expr::Kind::Column)
        throw Error(Error::Code::Unsupported, "Find needs a field name on the left: \"" + criterion + "\".");
    const std::string field = expr->left->text;
    if (impl_->table.find(field) < 0)
        throw Error(Error::Code::NoSuchField, "The recordset has no field \"" + field + "\".");
    if (expr->right->kind == detail::Expr::Kind::Column)
        throw Error(Error::Code::Unsupported, "Find compares a field with a value: \"" + criterion + "\".");
    // An integer literal becomes a number; any other right side is taken as its text.
    const Value wanted = expr->right->kind == detail::Expr::Kind::Integer ? Value(expr->right->number)
                                                                          : Value(expr->right->text);
    // The search starts at the current row itself and moves forward only; with no match, pos ends
    // at EOF.
    if (Eof())
        return;
    if (impl_->pos < 0)
        impl_->pos = stepVisible(impl_->rows, -1, 1);
    for (; impl_->pos < long(impl_->rows.size()); impl_->pos = stepVisible(impl_->rows, impl_->pos, 1)) {
        if (impl_->rows[std::size_t(impl_->pos)].deleted)
            continue;
        // Read through Fields, so a pending unsent change is what gets compared.
        const Value v = Fields(field);
        bool hit = false;
        if (expr->kind == detail::Expr::Kind::Like) {
            // A Null field never matches, under Like or any comparison.
            hit = !v.isNull() && detail::likeMatch(v.toString(), wanted.toString());
        } else if (!v.isNull()) {
            const int c = compareValues(v, wanted);
            const std::string& op = expr->text;
            hit = (op == "=" && c == 0) || (op == "<>" && c != 0) || (op == "<" && c < 0) ||
                  (op == ">" && c > 0) || (op == "<=" && c <= 0) || (op == ">=" && c >= 0);
        }
        if (hit)
            return;
    }
}

// Looks in this order: the row's pending change, the in-memory values, Null for an unsent new row,
// the side table for a large column, then the cached small columns.
Value Recordset::Fields(std::string_view name) const
{
    Impl& d = *impl_;
    if (!d.open)
        throw notOpen();
    const int col = fieldColumn(d.table, name);
    if (d.pos < 0 || d.pos >= long(d.rows.size()) || d.rows[std::size_t(d.pos)].deleted)
        throw noRow();
    const Impl::Row& row = d.rows[std::size_t(d.pos)];
    if (const Value* pending = row.changes.find(col))
        return *pending;
    if (d.inMemory)
        return d.memoryRows[std::size_t(row.rowId)][std::size_t(col)];
    const detail::ColumnInfo& c = d.table.columns[std::size_t(col)];
    if (row.isNew) {
        // Not yet stored: a Counter has no number yet and defaults are applied on insert.
        return {};
    }
    if (c.large()) {
        // One statement per large column is prepared on first use and kept until close.
        auto it = d.largeStmts.find(col);
        if (it == d.largeStmts.end())
            it = d.largeStmts
                     .emplace(col, d.db->prepare("SELECT " + quoteName(c.name) + " FROM " +
                                                 quoteName(d.table.sideTable()) + " WHERE \"jet$rid\"=?"))
                     .first;
        detail::Stmt& st = it->second;
        st.bind(1, Value(row.rowId));
        // No side row under this identity means the row was removed since the recordset was
        // opened.
        if (!st.step()) {
            st.reset();
            throw Error(Error::Code::NoCurrentRow, "The current row has been deleted.");
        }
        Value v = readColumn(st.get(), 0, c.type);
        st.reset();
        return v;
    }
    // One query fills every small column of the row, so reading several fields of the same row
    // costs one lookup.
    if (d.cachedRowId != row.rowId) {
        detail::Stmt& st = *d.smallStmt;
        st.bind(1, Value(row.rowId));
        if (!st.step()) {
            st.reset();
            throw Error(Error::Code::NoCurrentRow, "The current row has been deleted.");
        }
        d.cachedSmall.clear();
        int k = 0;
        // k counts only small columns, matching the SELECT list built in Open; large ones hold
        // Null placeholders.
        for (const auto& cc : d.table.columns)
            d.cachedSmall.push_back(cc.large() ? Value() : readColumn(st.get(), k++, cc.type));
        st.reset();
        d.cachedRowId = row.rowId;
    }
    return d.cachedSmall[std::size_t(col)];
}

std::vector<std::string> Recordset::FieldNames() const
{
    if (!impl_->open)
        throw notOpen();
    std::vector<std::string> names;
    for (const auto& c : impl_->table.columns)
        names.push_back(c.name);
    return names;
}

// Only when the identity column is itself a Counter field are the identities that field's values.
std::optional<std::vector<std::int64_t>> Recordset::CounterValues() const
{
    const Impl& d = *impl_;
    if (!d.open)
        throw notOpen();
    // A table with a Counter field keeps each row under that field's value.
    const int counter = d.table.find(d.table.rowIdColumn);
    if (counter < 0 || d.table.columns[std::size_t(counter)].type != ColType::Counter)
        return std::nullopt;
    return RowIdentities();
}

std::string Recordset::ReaderKey() const
{
    const Impl& d = *impl_;
    if (!d.open)
        throw notOpen();
    return d.db ? d.db->readerKey() : std::string();
}

// Unavailable for an in-memory recordset or while any new row is unsent; rows marked deleted are
// left out.
std::optional<std::vector<std::int64_t>> Recordset::RowIdentities() const
{
    const Impl& d = *impl_;
    if (!d.open)
        throw notOpen();
    if (d.inMemory)
        return std::nullopt;
    std::vector<std::int64_t> ids;
    ids.reserve(d.rows.size());
    for (const Impl::Row& row : d.rows) {
        if (row.isNew)
            return std::nullopt;
        if (!row.deleted)
            ids.push_back(row.rowId);
    }
    return ids;
}

std::string Recordset::ChangeStamp() const
{
    const Impl& d = *impl_;
    if (!d.open)
        throw notOpen();
    return d.db ? d.db->changeStamp() : std::string();
}

// The result lines up with ids; an identity with no stored row stays Null, and in-memory
// recordsets get all Nulls.
std::vector<Value> Recordset::FieldValues(std::string_view name, const std::vector<std::int64_t>& ids) const
{
    const Impl& d = *impl_;
    if (!d.open)
        throw notOpen();
    const int col = fieldColumn(d.table, name);
    std::vector<Value> out(ids.size());
    if (d.inMemory || ids.empty())
        return out;
    const detail::ColumnInfo& c = d.table.columns[std::size_t(col)];
    const std::string from = quoteName(c.large() ? d.table.sideTable() : d.table.name);
    const std::string id = quoteName(c.large() ? std::string("jet$rid") : d.table.rowIdColumn);
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    // Rows spread thinly over the table are looked up one by one; many rows are read in one walk
    // over the span of identities they take, in the order of the identities.
    constexpr std::int64_t Sparse = 8;
    // Example: 100 ids between 1 and 5000 gives 800 < 4999, so one lookup each; 100 ids between 1
    // and 500 gives 800 ≥ 499, so one range walk.
    if (std::int64_t(ids.size()) * Sparse < *high - *low) {
        detail::Stmt st =
            d.db->prepare("SELECT " + quoteName(c.name) + " FROM " + from + " WHERE " + id + "=?");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            st.bind(1, Value(ids[i]));
            if (st.step())
                out[i] = readColumn(st.get(), 0, c.type);
            st.reset();
        }
        return out;
    }
    // Sorting positions by identity lets the single ordered scan be merged with the request.
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    detail::Stmt st = d.db->prepare("SELECT " + id + ", " + quoteName(c.name) + " FROM " + from + " WHERE " +
                                    id + " BETWEEN ? AND ? ORDER BY " + id);
    st.bind(1, Value(*low));
    st.bind(2, Value(*high));
    std::size_t next = 0;
    while (next < order.size() && st.step()) {
        const std::int64_t rowId = sqlite3_column_int64(st.get(), 0);
        // Requested identities below the stored row have no row and stay Null.
        while (next < order.size() && ids[order[next]] < rowId)
            ++next;
        if (next < order.size() && ids[order[next]] == rowId) {
            const Value v = readColumn(st.get(), 1, c.type);
            // A repeated identity gets the same value at every position it appears.
            for (; next < order.size() && ids[order[next]] == rowId; ++next)
                out[order[next]] = v;
        }
    }
    return out;
}

namespace {

void requireWritable(const Recordset::Impl& d)
{
    if (!d.open)
        throw notOpen();
    if (d.readOnly)
        throw Error(Error::Code::ReadOnly, "The recordset is read-only; it can not be changed.");
}

} // namespace

void Recordset::SetField(std::string_view name, const Value& value)
{
    // Copies the value and hands it to the move overload.
    SetField(name, Value(value));
}

void Recordset::SetField(std::string_view name, Value&& value)
{
    Impl& d = *impl_;
    requireWritable(d);
    const int col = fieldColumn(d.table, name);
    if (d.pos < 0 || d.pos >= long(d.rows.size()) || d.rows[std::size_t(d.pos)].deleted)
        throw noRow();
    const detail::ColumnInfo& c = d.table.columns[std::size_t(col)];
    // coerce converts to the column's type and may throw; the result waits as a pending change
    // until it is sent.
    d.rows[std::size_t(d.pos)].changes[col] = detail::coerce(d.table, c, std::move(value));
}

void Recordset::AddNew()
{
    Impl& d = *impl_;
    requireWritable(d);
    // Outside batch mode the edit of the row being left is sent first.
    if (!d.batch)
        Update();
    Impl::Row row;
    row.isNew = true;
    // The new row goes at the end with identity 0 until UpdateBatch stores it.
    d.rows.push_back(std::move(row));
    d.pos = long(d.rows.size()) - 1;
}

void Recordset::Delete()
{
    Impl& d = *impl_;
    requireWritable(d);
    if (d.pos < 0 || d.pos >= long(d.rows.size()) || d.rows[std::size_t(d.pos)].deleted)
        throw noRow();
    d.rows[std::size_t(d.pos)].deleted = true;
    // Outside batch mode the deletion is sent at once, which also removes the row from the list.
    if (!d.batch)
        UpdateBatch();
}

void Recordset::Update()
{
    // In batch mode an edit is only finished here; UpdateBatch sends it.
    requireWritable(*impl_);
    if (!impl_->batch)
        UpdateBatch();
}

void Recordset::UpdateBatch()
{
    Impl& d = *impl_;
    requireWritable(d);
    const detail::TableInfo& t = d.table;
    bool pending = false;
    for (const auto& r : d.rows)
        pending = pending || (r.deleted && !r.isNew) || (r.isNew && !r.deleted) || !r.changes.empty();
    if (!pending)
        return;

    for (const auto& r : d.rows) {
        if (!r.isNew || r.deleted)
            continue;
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const auto& c = t.columns[i];
            // Checked before the transaction opens, so a missing required value writes nothing;
            // Counter fields and fields with a default are exempt.
            if (c.notNull && c.defaultValue.empty() && c.type != ColType::Counter && !r.changes.count(int(i)))
                throw Error(Error::Code::Constraint,
                            "The field '" + t.name + "." + c.name + "' cannot contain a Null value.");
        }
    }

    const std::string rid = quoteName(t.rowIdColumn);
    auto conflict = [&] {
        return Error(Error::Code::Sql,
                     "The row could not be found for updating; it was changed or deleted since "
                     "it was read. No change was saved.");
    };
    // Indexed like rows; filled only for inserted rows and applied after the commit.
    std::vector<std::int64_t> newIds(d.rows.size(), 0);
    // Rows added together share their statements: each is prepared once for the batch (a run
    // leaves a statement reset and its bindings cleared).
    std::map<std::string, detail::Stmt> prepared;
    auto statement = [&](const std::string& sql) -> detail::Stmt& {
        auto it = prepared.find(sql);
        if (it == prepared.end())
            it = prepared.emplace(sql, d.db->prepare(sql)).first;
        return it->second;
    };
    // Everything goes in one transaction; on any throw it is rolled back and the rows keep their
    // pending state, since they are rewritten only after the commit.
    d.db->begin();
    try {
        for (std::size_t k = 0; k < d.rows.size(); ++k) {
            const Impl::Row& r = d.rows[k];
            if (r.deleted) {
                if (r.isNew)
                    continue;
                detail::Stmt st = d.db->prepare("DELETE FROM " + quoteName(t.name) + " WHERE " + rid + "=?");
                st.bind(1, Value(r.rowId));
                st.run();
                // Anything but exactly one removed row means the row changed or vanished since it
                // was read.
                if (sqlite3_changes(d.db->handle()) != 1)
                    throw conflict();
                continue;
            }
            if (!r.isNew && r.changes.empty())
                continue;
            std::vector<int> small, large;
            for (const auto& [col, v] : r.changes)
                (t.columns[std::size_t(col)].large() ? large : small).push_back(col);
            std::int64_t id = r.rowId;
            if (r.isNew) {
                std::string names, marks;
                for (int col : small) {
                    names += (names.empty() ? "" : ", ") + quoteName(t.columns[std::size_t(col)].name);
                    marks += marks.empty() ? "?" : ", ?";
                }
                // Keyed by SQL text, so new rows that set the same columns reuse one prepared
                // insert.
                detail::Stmt& st = statement("INSERT INTO " + quoteName(t.name) +
                                             (names.empty() ? std::string(" DEFAULT VALUES")
                                                            : "(" + names + ") VALUES(" + marks + ")"));
                int b = 1;
                for (int col : small)
                    st.bindBorrowed(b++, r.changes.at(col));
                st.run();
                // The stored identity of the new main row also keys its side-table row.
                id = sqlite3_last_insert_rowid(d.db->handle());
                // A side row is inserted whenever the table has large columns, even when none was
                // set, so every main row has one.
                if (t.hasLarge) {
                    std::string lnames = "\"jet$rid\"", lmarks = "?";
                    for (int col : large) {
                        lnames += ", " + quoteName(t.columns[std::size_t(col)].name);
                        lmarks += ", ?";
                    }
                    detail::Stmt& ls = statement("INSERT INTO " + quoteName(t.sideTable()) + "(" + lnames +
                                                 ") VALUES(" + lmarks + ")");
                    ls.bind(1, Value(id));
                    b = 2;
                    for (int col : large)
                        ls.bindBorrowed(b++, r.changes.at(col));
                    ls.run();
                }
                newIds[k] = id;
                continue;
            }
            // Pass 0 updates the main table by its identity column; pass 1 updates the side table
            // by jet$rid.
            for (int pass = 0; pass < 2; ++pass) {
                const std::vector<int>& cols = pass == 0 ? small : large;
                if (cols.empty())
                    continue;
                std::string sets;
                for (int col : cols)
                    sets += (sets.empty() ? "" : ", ") + quoteName(t.columns[std::size_t(col)].name) + "=?";
                const std::string target = pass == 0 ? quoteName(t.name) : quoteName(t.sideTable());
                const std::string key = pass == 0 ? rid : "\"jet$rid\"";
                detail::Stmt st = d.db->prepare("UPDATE " + target + " SET " + sets + " WHERE " + key + "=?");
                int b = 1;
                for (int col : cols)
                    st.bindBorrowed(b++, r.changes.at(col));
                st.bind(b, Value(id));
                st.run();
                // Zero changed rows means the row is gone, and the whole batch is rolled back.
                if (sqlite3_changes(d.db->handle()) != 1)
                    throw conflict();
            }
        }
        d.db->commit();
    } catch (...) {
        d.db->rollback();
        throw;
    }

    // Sent: rows now stand for what is stored.
    std::vector<Impl::Row> kept;
    // Example: rows [a, deleted b, c] with pos 2 at c; b is removed, so newPos becomes 1, still c.
    long newPos = d.pos;
    for (std::size_t k = 0; k < d.rows.size(); ++k) {
        Impl::Row& r = d.rows[k];
        if (r.deleted) {
            if (long(k) < d.pos)
                --newPos;
            continue;
        }
        if (r.isNew) {
            r.rowId = newIds[k];
            r.isNew = false;
        }
        r.changes.clear();
        kept.push_back(std::move(r));
    }
    d.rows = std::move(kept);
    // A deleted current row leaves pos on the row that followed it, or at EOF when none did.
    d.pos = newPos > long(d.rows.size()) ? long(d.rows.size()) : newPos;
    // Stored values may have changed, so the next Fields reads the row again.
    d.cachedRowId = -1;
}

} // namespace jet
