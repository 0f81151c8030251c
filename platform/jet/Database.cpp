// SPDX-License-Identifier: MIT
#include "platform/jet/Database.h"

#include "platform/jet/Checkpoints.h"
#include "platform/jet/FileFormat.h"
#include "platform/jet/Layouts.h"
#include "platform/jet/OffsetVfs.h"
#include "platform/jet/Text.h"
#include "platform/jet/TextIndex.h"
#include "platform/jet/TextSearch.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace jet::detail {
namespace {

constexpr const char* kHiddenRowId = "jet$rid";
constexpr int kBusyTimeoutMs = 5000;

const char* typeName(ColType t)
{
    switch (t) {
    case ColType::Counter:
        return "Counter";
    case ColType::Text:
        return "Text";
    case ColType::Long:
        return "Long";
    case ColType::Memo:
        return "Memo";
    case ColType::Image:
        return "Image";
    case ColType::DateTime:
        return "DateTime";
    }
    return "Long";
}

ColType typeFromName(const std::string& n)
{
    for (ColType t :
         {ColType::Counter, ColType::Text, ColType::Long, ColType::Memo, ColType::Image, ColType::DateTime})
        if (n == typeName(t))
            return t;
    throw Error(Error::Code::BadFormat,
                "The data file's catalog names an unknown column type \"" + n + "\".");
}

// The text between two quote marks, each quote mark inside it doubled.
std::string quoted(std::string_view s, char quote)
{
    std::string out(1, quote);
    for (char c : s) {
        out += c;
        if (c == quote)
            out += quote;
    }
    return out + quote;
}

std::string columnSql(const ColumnInfo& c)
{
    const std::string q = quoteName(c.name);
    std::string s = q;
    switch (c.type) {
    case ColType::Counter:
        return q + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColType::Text:
        s += " TEXT COLLATE NOCASE CHECK(length(" + q + ")<=" + std::to_string(c.size) + ")";
        break;
    case ColType::Memo:
        s += " TEXT COLLATE NOCASE";
        break;
    case ColType::Long:
        s += " INTEGER CHECK(" + q + " BETWEEN -2147483648 AND 2147483647)";
        break;
    case ColType::Image:
        s += " BLOB";
        break;
    case ColType::DateTime:
        s += " TEXT";
        break;
    }
    if (c.notNull)
        s += " NOT NULL";
    if (c.primaryKey)
        s += " UNIQUE";
    if (c.defaultValue == "now")
        s += " DEFAULT (strftime('%Y-%m-%d %H:%M:%S','now','localtime'))";
    else if (c.defaultValue.rfind("int:", 0) == 0)
        s += " DEFAULT " + c.defaultValue.substr(4);
    else if (c.defaultValue.rfind("text:", 0) == 0)
        s += " DEFAULT " + quoted(c.defaultValue.substr(5), '\'');
    return s;
}

struct Compiled
{
    std::string sql;
    std::vector<Value> params;
    bool usesSide = false;
};

class ExprCompiler
{
public:
    // qualified: names carry the t./b. aliases of a row-id query; an UPDATE's SET has none.
    ExprCompiler(const TableInfo& t, std::string_view statement, Compiled& out, bool qualified = true)
        : t_(t), statement_(statement), out_(out), qualified_(qualified)
    {
    }

    // Parameters are numbered in text order, so the left side is always compiled first.
    std::string condition(const Expr& e)
    {
        switch (e.kind) {
        case Expr::Kind::And:
        case Expr::Kind::Or:
            return "(" + chain(e) + ")";
        case Expr::Kind::Compare: {
            if (auto indexed = viaTextIndex(e))
                return *indexed;
            // Jet compares text without regard to letter case. Text columns carry NOCASE, and
            // SQLite applies a column's collation to the comparison; naming a collation on a
            // number column would keep its index out of use, so it is added only between literals.
            const std::string l = operand(*e.left);
            const std::string r = operand(*e.right);
            const bool literals = e.left->kind != Expr::Kind::Column && e.right->kind != Expr::Kind::Column;
            return "(" + l + " " + e.text + " " + r + (literals ? " COLLATE NOCASE)" : ")");
        }
        case Expr::Kind::Like: {
            if (auto indexed = viaTextIndex(e))
                return *indexed;
            // SQLite's LIKE already ignores ASCII letter case and uses '%' and '_' as Jet's
            // ANSI-92 mode does.
            const std::string l = operand(*e.left);
            const std::string r = operand(*e.right);
            return "(" + l + " LIKE " + r + ")";
        }
        default:
            throw Error(Error::Code::Unsupported,
                        "Unsupported statement \"" + std::string(statement_) + "\": expected a condition.");
        }
    }

    // A run of one connective is written without inner parentheses: SQLite's parser has a small
    // fixed stack for them, and AND and OR group either way.
    std::string chain(const Expr& e)
    {
        auto part = [&](const Expr& p) { return p.kind == e.kind ? chain(p) : condition(p); };
        const std::string l = part(*e.left);
        const std::string r = part(*e.right);
        return l + (e.kind == Expr::Kind::And ? " AND " : " OR ") + r;
    }

    std::string operand(const Expr& e)
    {
        switch (e.kind) {
        case Expr::Kind::Column:
            return column(e.text);
        case Expr::Kind::Text:
            out_.params.emplace_back(e.text);
            return "?";
        case Expr::Kind::Integer:
            out_.params.emplace_back(e.number);
            return "?";
        case Expr::Kind::Add:
        case Expr::Kind::Sub: {
            const std::string l = operand(*e.left);
            const std::string r = operand(*e.right);
            return "(" + l + (e.kind == Expr::Kind::Add ? " + " : " - ") + r + ")";
        }
        default:
            throw Error(Error::Code::Unsupported,
                        "Unsupported statement \"" + std::string(statement_) + "\": expected a value.");
        }
    }

    std::string column(const std::string& name)
    {
        const int i = t_.find(name);
        if (i < 0)
            throw Error(Error::Code::NoSuchField, "The statement \"" + std::string(statement_) +
                                                      "\" names the field \"" + name + "\", which " +
                                                      t_.name + " does not have.");
        const ColumnInfo& c = t_.columns[std::size_t(i)];
        if (!qualified_)
            return quoteName(c.name);
        if (c.large()) {
            out_.usesSide = true;
            return "b." + quoteName(c.name);
        }
        return "t." + quoteName(c.name);
    }

private:
    // "Col Like '%k%'" and "Col='k'" on an indexed column: the rows come from the text index and,
    // unless the index alone decides, are checked with the comparison itself, so the rows are
    // those of a scan. Nothing when the index can not narrow the rows.
    std::optional<std::string> viaTextIndex(const Expr& e)
    {
        if (!qualified_)
            return std::nullopt;
        const std::optional<IndexLeaf> leaf = indexLeaf(t_, e);
        if (!leaf)
            return std::nullopt;
        out_.params.emplace_back(leaf->match);
        std::string sql = "(t." + quoteName(t_.rowIdColumn) + " IN (SELECT rowid FROM " + leaf->fts +
                          " WHERE " + leaf->fts + " MATCH ?)";
        if (!leaf->decides) {
            const std::string l = operand(*e.left);
            const std::string r = operand(*e.right);
            sql += " AND (" + l + (e.kind == Expr::Kind::Like ? " LIKE " : " = ") + r + ")";
        }
        return sql + ")";
    }

    const TableInfo& t_;
    std::string_view statement_;
    Compiled& out_;
    bool qualified_;
};

// "SELECT t.rowid FROM ... WHERE ..." for a table and an optional condition.
Compiled rowIdQuery(const TableInfo& t, const Expr* where, std::string_view statement,
                    const std::optional<std::string>& orderBy = std::nullopt, bool descending = false)
{
    Compiled c;
    ExprCompiler ec(t, statement, c);
    std::string cond = where ? " WHERE " + ec.condition(*where) : std::string();
    std::string order;
    const std::string rid = "t." + quoteName(t.rowIdColumn);
    const char* dir = descending ? " DESC" : "";
    // Equal keys keep insertion order (newest first when descending), as Jet's do in practice.
    if (orderBy)
        order = " ORDER BY " + ec.column(*orderBy) + dir + ", " + rid + dir;
    else
        order = " ORDER BY " + rid;
    c.sql = "SELECT " + rid + " FROM " + quoteName(t.name) + " AS t";
    if (c.usesSide)
        c.sql +=
            " LEFT JOIN " + quoteName(t.sideTable()) + " AS b ON b." + quoteName(kHiddenRowId) + "=" + rid;
    c.sql += cond + order;
    return c;
}

} // namespace

std::string quoteName(std::string_view name)
{
    return quoted(name, '"');
}

int TableInfo::find(std::string_view column) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (equalsNoCase(columns[i].name, column))
            return int(i);
    return -1;
}

Stmt::~Stmt()
{
    if (!s_)
        return;
    if (!owner_) {
        sqlite3_finalize(s_);
        return;
    }
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    owner_->keep(s_);
}

void Stmt::bind(int index, const Value& v)
{
    bindValue(index, v, SQLITE_TRANSIENT);
}

void Stmt::bindBorrowed(int index, const Value& v)
{
    bindValue(index, v, SQLITE_STATIC);
}

void Stmt::bindValue(int index, const Value& v, void (*blobLife)(void*))
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(s_, index);
        break;
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(s_, index, v.toInt());
        break;
    case Value::Kind::Real:
        rc = sqlite3_bind_double(s_, index, v.toDouble());
        break;
    case Value::Kind::Text:
    case Value::Kind::Date: {
        const std::string s = v.toString();
        rc = sqlite3_bind_text64(s_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case Value::Kind::Binary: {
        const std::span<const std::uint8_t> b = v.binary();
        // An empty blob stays a blob rather than turning into Null.
        rc = b.empty() ? sqlite3_bind_zeroblob(s_, index, 0)
                       : sqlite3_bind_blob64(s_, index, b.data(), b.size(), blobLife);
        break;
    }
    }
    if (rc != SQLITE_OK)
        Database::fail(db_, rc, "binding a value");
}

bool Stmt::step()
{
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(s_);
    Database::fail(db_, rc, sqlite3_sql(s_));
}

void Stmt::run()
{
    while (step()) {
    }
    reset();
}

void Stmt::reset()
{
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

void Database::fail(sqlite3* db, int rc, const std::string& context)
{
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const std::string text = msg + " (" + context + ")";
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        throw Error(Error::Code::Constraint, text);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        throw Error(Error::Code::BadFormat, "The data file is damaged or not of this engine: " + text);
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw Error(Error::Code::Io, text);
    default:
        throw Error(Error::Code::Sql, text);
    }
}

Database::Database(const std::string& connectionString) : connectionString_(connectionString)
{
    const ConnectionInfo info = ParseConnectionString(connectionString);
    path_ = info.dataSource;
    password_ = info.password;
    file_ = checkPageZero(path_, info.password);
    const int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, offsetVfsName());
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(Error::Code::Io, "Could not open the data file '" + path_ + "': " + msg);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // Pages are read from the file's mapping rather than copied into each connection's
        // cache: a search that reads many texts costs the reading alone, and a new process
        // reads only the pages it touches. A system that can not map the file reads as before.
        if (readsMapped())
            sqlite3_exec(db_, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr);
        // A transaction's changed pages stay in memory up to 64 MB before any is written to the
        // log. Written earlier, each page changed inside a savepoint (every batch of a recordset
        // opens one) is first copied to a temporary file as well, in case the savepoint is taken
        // back: a transaction that stores files would write every byte of them twice more.
        sqlite3_exec(db_, "PRAGMA cache_spill=16384", nullptr, nullptr, nullptr);
        registerTextTokenizer(db_);
        loadCatalog();
        openTextIndex();
        checkImageLength(path_);
        schemaVersion_ = schemaVersion();
        // Only a file found whole gets its journal mode changed.
        useJournal();
    } catch (...) {
        closeHandle();
        throw;
    }
}

Database::~Database()
{
    closeHandle();
}

void Database::closeHandle() noexcept
{
    // A connection closes only once no statement of it is left.
    for (const auto& entry : kept_)
        sqlite3_finalize(entry.second);
    kept_.clear();
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

namespace {

// The log and its index are new files beside the data file: the folder must take them. Their
// index is shared memory, which processes on other machines do not share: a folder on a network
// file system keeps the rollback journal.
bool folderTakesTheLog(const std::string& path)
{
    const std::string folder = directoryOf(path);
    struct statfs fs
    {
    };
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    constexpr unsigned long kNetwork[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x5346414F, // AFS
        0x01021997, // 9P
        0x00C36400, // Ceph
    };
    for (unsigned long type : kNetwork)
        if (static_cast<unsigned long>(fs.f_type) == type)
            return false;
    return ::access(folder.c_str(), W_OK) == 0;
}

// Runs a pragma that answers one text; empty when it fails.
std::string pragmaText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const auto* p = sqlite3_column_text(s, 0);
        out = p ? reinterpret_cast<const char*>(p) : "";
    }
    sqlite3_finalize(s);
    return out;
}

} // namespace

// Past the threshold, the fold is asked of the background thread instead of run inside the commit;
// again only once the log has grown by a quarter of it, unless a fold has let it start over.
int Database::logGrew(void* database, sqlite3*, const char*, int pages)
{
    auto* self = static_cast<Database*>(database);
    if (pages < self->foldAskedAt_)
        self->foldAskedAt_ = 0;
    if (pages >= kCheckpointPages &&
        (self->foldAskedAt_ == 0 || pages >= self->foldAskedAt_ + kCheckpointPages / 4)) {
        self->foldAskedAt_ = pages;
        requestCheckpoint(self->path_);
    }
    return SQLITE_OK;
}

void Database::useJournal()
{
    const JournalPlan plan = journalPlan(path_);
    if (!plan.kept)
        return; // as the file says: the rollback journal, or a log another connection began
    const bool logPossible = sqlite3_db_readonly(db_, "main") == 0 && folderTakesTheLog(path_);
    if (plan.mode == JournalMode::Rollback || !logPossible) {
        // A read-only file or folder is read as it is; otherwise a log no longer wanted is left,
        // if no other connection uses it.
        if (logPossible && pragmaText(db_, "PRAGMA journal_mode") == "wal")
            leaveLogIfAlone();
        return;
    }
    // Switching to the log writes the file's header; a connection of another process reading at
    // that moment leaves the file in the rollback journal for this connection.
    if (pragmaText(db_, "PRAGMA journal_mode=WAL") != "wal")
        return;
    // Replaces SQLite's own fold in the commit that crosses the threshold.
    sqlite3_wal_hook(db_, &Database::logGrew, this);
    exec(plan.mode == JournalMode::WalNormal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
}

void Database::leaveLogIfAlone() noexcept
{
    if (!db_ || !idle())
        return;
    // Another connection holding the file answers at once instead of after the busy wait.
    sqlite3_busy_timeout(db_, 0);
    pragmaText(db_, "PRAGMA journal_mode=DELETE");
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

bool Database::idle() const
{
    return levels_.empty() && sqlite3_get_autocommit(db_) != 0;
}

int Database::schemaVersion() const
{
    Stmt st = prepare("PRAGMA schema_version");
    return st.step() ? sqlite3_column_int(st.get(), 0) : 0;
}

bool Database::reusable()
{
    // The path must still name the file this connection has open; its page 0 is then read
    // through the connection's own descriptor, without opening the file again.
    const auto read = [this](std::uint8_t* buf, std::size_t size) {
        return readBeforeImage(db_, buf, int(size));
    };
    if (!checkKeptPageZero(path_, file_, read, password_))
        return false;
    // Other connections may have made tables or finished the text index meanwhile: that is looked
    // at once the caller's transaction has begun (checkCatalog), inside it, rather than by a read
    // of its own now.
    catalogChecked_ = false;
    return true;
}

void Database::checkCatalog()
{
    if (catalogChecked_)
        return;
    catalogChecked_ = true;
    const int version = schemaVersion();
    bool waiting = false;
    for (const auto& t : tables_)
        waiting = waiting || (hasTextIndexColumns(t) && !t.textIndexed);
    if (version != schemaVersion_) {
        tables_.clear();
        loadCatalog();
        waiting = true;
    }
    if (waiting) {
        openTextIndex();
        schemaVersion_ = schemaVersion();
    }
}

void createCatalog(sqlite3* db)
{
    const char* sql =
        "PRAGMA application_id=1397378388;" // "SJET"
        "CREATE TABLE \"jet$tables\"(seq INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE "
        "NOCASE);"
        "CREATE TABLE \"jet$columns\"(tbl INTEGER NOT NULL, ord INTEGER NOT NULL, name TEXT NOT "
        "NULL, type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL, pk INTEGER NOT "
        "NULL, dflt TEXT NOT NULL, PRIMARY KEY(tbl, ord));";
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        Database::fail(db, rc, "creating the catalog");
}

void Database::loadCatalog()
{
    sqlite3_stmt* raw = nullptr;
    int rc =
        sqlite3_prepare_v2(db_,
                           "SELECT t.name, c.name, c.type, c.size, c.required, c.pk, c.dflt FROM "
                           "\"jet$tables\" t JOIN \"jet$columns\" c ON c.tbl=t.seq ORDER BY t.seq, c.ord",
                           -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_ERROR) // no catalog: some other SQLite database
            throw Error(Error::Code::BadFormat, "'" + path_ + "' is not a data file of this engine.");
        fail(db_, rc, "reading the catalog");
    }
    Stmt st(db_, raw);
    while (st.step()) {
        auto text = [&](int i) {
            const auto* p = sqlite3_column_text(raw, i);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        const std::string tname = text(0);
        if (tables_.empty() || tables_.back().name != tname) {
            tables_.emplace_back();
            tables_.back().name = tname;
            tables_.back().rowIdColumn = kHiddenRowId;
        }
        TableInfo& t = tables_.back();
        ColumnInfo c;
        c.name = text(1);
        c.type = typeFromName(text(2));
        c.size = sqlite3_column_int(raw, 3);
        c.notNull = sqlite3_column_int(raw, 4) != 0;
        c.primaryKey = sqlite3_column_int(raw, 5) != 0;
        c.defaultValue = text(6);
        if (c.type == ColType::Counter)
            t.rowIdColumn = c.name;
        t.hasLarge = t.hasLarge || c.large();
        t.columns.push_back(std::move(c));
    }
    for (TableInfo& t : tables_)
        applyTextColumns(t);
}

void Database::openTextIndex()
{
    for (auto& t : tables_) {
        if (!hasTextIndexColumns(t))
            continue;
        TextIndexState s = readTextIndexState(db_, t);
        if (!s.present || textIndexVersion(db_, t) < kTextIndexVersion) {
            // A file from before the index, or with an index of an older form: the index's tables
            // appear now, its rows are added in steps (TextIndex::Build); until then searches
            // scan. A file that can not be written keeps what it has.
            try {
                begin();
                adoptSharedTextIndexState(db_, t);
                if (!readTextIndexState(db_, t).present || textIndexVersion(db_, t) < kTextIndexVersion) {
                    dropTextIndex(db_, t);
                    createTextIndex(db_, t);
                    // Files of the forms before the fourth ordered their text keys with letter
                    // case folded for ASCII only; the connection's NOCASE folds every script.
                    exec("REINDEX NOCASE");
                }
                commit();
            } catch (const Error&) {
                rollback();
            }
            s = readTextIndexState(db_, t);
        }
        t.textIndexed = s.complete();
        t.textIndexVersion = textIndexVersion(db_, t);
    }
}

const TableInfo& Database::table(std::string_view name) const
{
    for (const auto& t : tables_)
        if (equalsNoCase(t.name, name))
            return t;
    throw Error(Error::Code::Sql, "The data file has no table \"" + std::string(name) + "\".");
}

std::vector<std::string> Database::tableNames() const
{
    std::vector<std::string> names;
    for (const auto& t : tables_)
        names.push_back(t.name);
    return names;
}

Stmt Database::prepare(const std::string& sql) const
{
    // Parsing and planning a statement costs more than running it on a row or two, which is what
    // most statements of a recordset do; their texts carry no values, so they repeat.
    sqlite3_stmt* s = nullptr;
    if (const auto it = kept_.find(sql); it != kept_.end()) {
        s = it->second;
        kept_.erase(it);
    } else {
        const int rc =
            sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK)
            fail(db_, rc, sql);
    }
    Stmt st(db_, s, this);
    // A write inside a transaction begun for reading would have to take the write lock after
    // its reads, which fails when another connection wrote meanwhile.
    if (reading_ && !idle() && !sqlite3_stmt_readonly(s))
        throw Error(Error::Code::State, "A statement that writes was run in work that only reads: " + sql);
    return st;
}

void Database::keep(sqlite3_stmt* s) const noexcept
{
    const char* text = sqlite3_sql(s);
    if (!text || kept_.size() >= kKeptStatements) {
        sqlite3_finalize(s);
        return;
    }
    try {
        kept_.emplace(text, s);
    } catch (...) {
        sqlite3_finalize(s);
    }
}

void Database::exec(const std::string& sql) const
{
    if (reading_ && !idle())
        throw Error(Error::Code::State, "A statement that writes was run in work that only reads: " + sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        fail(db_, rc, sql);
}

namespace {
std::string savepointName(std::size_t level)
{
    return "\"jet$sp" + std::to_string(level) + "\"";
}
} // namespace

void Database::begin(bool reading) const
{
    const bool outer = sqlite3_get_autocommit(db_) != 0;
    if (outer)
        changesAtBegin_ = sqlite3_total_changes64(db_);
    // Through the kept statements: every operation begins and ends a transaction, and parsing
    // these few texts again each time cost as much as a search the index answers at once.
    // Work that may write takes the write lock at once, so that it never has to wait for it
    // halfway, after it has read; work that only reads takes none.
    const std::string text = !outer    ? "SAVEPOINT " + savepointName(levels_.size())
                             : reading ? std::string("BEGIN")
                                       : std::string("BEGIN IMMEDIATE");
    prepare(text).run();
    levels_.push_back(outer);
    if (outer)
        reading_ = reading;
}
void Database::commit() const
{
    if (levels_.empty()) {
        prepare("COMMIT").run();
        return;
    }
    const bool outer = levels_.back();
    if (outer) {
        // A failure here leaves the transaction open for the caller to take back.
        for (const auto& [name, held] : heldText_) {
            addHeldTextRows(db_, table(name), held);
            table(name).textHeld = false;
        }
        heldText_.clear();
    }
    prepare(outer ? std::string("COMMIT") : "RELEASE " + savepointName(levels_.size() - 1)).run();
    levels_.pop_back();
    if (outer)
        reading_ = false;
}

void Database::holdTextIndex(std::string_view name) const
{
    if (levels_.empty())
        throw Error(Error::Code::State, "The text index is held back only inside a transaction.");
    const TableInfo& t = table(name);
    for (const auto& entry : heldText_)
        if (entry.first == t.name)
            return;
    if (const auto held = detail::holdTextIndex(db_, t)) {
        heldText_.emplace_back(t.name, *held);
        t.textHeld = true;
    }
}
void Database::rollback() const noexcept
{
    const bool outer = levels_.empty() || levels_.back();
    if (!levels_.empty())
        levels_.pop_back();
    if (outer) {
        reading_ = false;
        for (const auto& entry : heldText_)
            for (const auto& t : tables_)
                if (t.name == entry.first)
                    t.textHeld = false;
        heldText_.clear();
    }
    if (sqlite3_get_autocommit(db_))
        return; // the engine already ended the transaction (a failed commit or a full disk)
    if (outer) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    const std::string name = savepointName(levels_.size());
    sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
}

void Database::execute(const Statement& st, std::string_view sql)
{
    if (const auto* ct = std::get_if<CreateTable>(&st))
        createTable(*ct);
    else if (const auto* d = std::get_if<Delete>(&st))
        runDelete(*d, sql);
    else if (const auto* u = std::get_if<Update>(&st))
        runUpdate(*u, sql);
    else
        throw Error(Error::Code::Unsupported,
                    "A Select statement returns rows; it is not executed on its own.");
}

void Database::createTable(const CreateTable& ct)
{
    for (const auto& t : tables_)
        if (equalsNoCase(t.name, ct.table))
            throw Error(Error::Code::AlreadyExists, "Table '" + ct.table + "' already exists.");
    if (equalsNoCase(ct.table.substr(0, 4), "jet$") || equalsNoCase(ct.table.substr(0, 7), "sqlite_"))
        throw Error(Error::Code::Unsupported,
                    "The table name \"" + ct.table + "\" is reserved by the engine.");

    TableInfo t;
    t.name = ct.table;
    t.rowIdColumn = kHiddenRowId;
    for (const auto& d : ct.columns) {
        ColumnInfo c{d.name, d.type, d.size, d.notNull, d.primaryKey, d.defaultValue};
        if (c.type == ColType::Counter)
            t.rowIdColumn = c.name;
        t.hasLarge = t.hasLarge || c.large();
        t.columns.push_back(c);
    }
    if (t.find(kHiddenRowId) >= 0)
        throw Error(Error::Code::Unsupported,
                    std::string("The column name ") + kHiddenRowId + " is reserved.");

    // An explicit INTEGER PRIMARY KEY keeps row identities stable through VACUUM, which
    // the side table relies on.
    std::string main = "CREATE TABLE " + quoteName(t.name) + "(";
    std::string side =
        "CREATE TABLE " + quoteName(t.sideTable()) + "(" + quoteName(kHiddenRowId) + " INTEGER PRIMARY KEY";
    bool first = true;
    if (t.rowIdColumn == kHiddenRowId) {
        main += quoteName(kHiddenRowId) + " INTEGER PRIMARY KEY";
        first = false;
    }
    for (const auto& c : t.columns) {
        if (c.large()) {
            side += ", " + columnSql(c);
        } else {
            main += (first ? "" : ", ") + columnSql(c);
            first = false;
        }
    }
    main += ")";
    side += ")";

    begin();
    try {
        exec(main);
        if (t.hasLarge) {
            exec(side);
            exec("CREATE TRIGGER " + quoteName(t.name + "$drop") + " AFTER DELETE ON " + quoteName(t.name) +
                 " BEGIN DELETE FROM " + quoteName(t.sideTable()) + " WHERE " + quoteName(kHiddenRowId) +
                 "=old." + quoteName(t.rowIdColumn) + "; END");
        }
        // The secondary indexes the program named for the table, numbered in its order.
        int n = 0;
        for (const auto& cols : layoutOf(t.name).indexes) {
            std::string list;
            bool ok = !cols.empty();
            for (const std::string& col : cols) {
                const int i = t.find(col);
                ok = ok && i >= 0 && !t.columns[std::size_t(i)].large();
                list += (list.empty() ? "" : ", ") + quoteName(col);
            }
            if (ok)
                exec("CREATE INDEX " + quoteName(t.name + "$ix" + std::to_string(++n)) + " ON " +
                     quoteName(t.name) + "(" + list + ")");
        }
        applyTextColumns(t);
        if (hasTextIndexColumns(t)) {
            createTextIndex(db_, t);
            t.textIndexed = true;
            t.textIndexVersion = kTextIndexVersion;
        }
        Stmt ins = prepare("INSERT INTO \"jet$tables\"(name) VALUES(?)");
        ins.bind(1, Value(t.name));
        ins.run();
        const std::int64_t seq = sqlite3_last_insert_rowid(db_);
        Stmt col = prepare("INSERT INTO \"jet$columns\" VALUES(?,?,?,?,?,?,?,?)");
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const auto& c = t.columns[i];
            col.bind(1, Value(seq));
            col.bind(2, Value(std::int64_t(i)));
            col.bind(3, Value(c.name));
            col.bind(4, Value(typeName(c.type)));
            col.bind(5, Value(c.size));
            col.bind(6, Value(c.notNull ? 1 : 0));
            col.bind(7, Value(c.primaryKey ? 1 : 0));
            col.bind(8, Value(c.defaultValue));
            col.run();
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    tables_.push_back(std::move(t));
}

void Database::runDelete(const Delete& d, std::string_view text)
{
    const TableInfo& t = table(d.table);
    std::string sql = "DELETE FROM " + quoteName(t.name);
    Compiled c;
    if (d.where) {
        c = rowIdQuery(t, d.where.get(), text);
        sql += " WHERE " + quoteName(t.rowIdColumn) + " IN (" + c.sql + ")";
    }
    Stmt st = prepare(sql);
    for (std::size_t i = 0; i < c.params.size(); ++i)
        st.bind(int(i + 1), c.params[i]);
    st.run();
}

void Database::runUpdate(const Update& u, std::string_view text)
{
    const TableInfo& t = table(u.table);
    Compiled c;
    ExprCompiler ec(t, text, c, false);
    std::string sets;
    for (const auto& [name, expr] : u.assignments) {
        const int i = t.find(name);
        if (i < 0)
            throw Error(Error::Code::NoSuchField, "The Update statement names the field \"" + name +
                                                      "\", which " + t.name + " does not have.");
        const ColumnInfo& col = t.columns[std::size_t(i)];
        if (col.large() || col.type == ColType::Counter)
            throw Error(Error::Code::Unsupported, "Unsupported statement \"" + std::string(text) +
                                                      "\": the field \"" + col.name +
                                                      "\" can not be updated.");
        std::string rhs;
        if (expr->kind == Expr::Kind::Text || expr->kind == Expr::Kind::Integer) {
            const Value lit = expr->kind == Expr::Kind::Text ? Value(expr->text) : Value(expr->number);
            c.params.push_back(coerce(t, col, lit));
            rhs = "?";
        } else {
            // Arithmetic on a Long field of the same row, as "Num=Num+1".
            auto numeric = [&](const Expr& e) {
                if (e.kind == Expr::Kind::Integer)
                    return true;
                if (e.kind != Expr::Kind::Column)
                    return false;
                const int j = t.find(e.text);
                return j >= 0 && t.columns[std::size_t(j)].type == ColType::Long;
            };
            bool ok = col.type == ColType::Long;
            if (expr->kind == Expr::Kind::Add || expr->kind == Expr::Kind::Sub)
                ok = ok && numeric(*expr->left) && numeric(*expr->right);
            else
                ok = ok && numeric(*expr);
            if (!ok)
                throw Error(Error::Code::Unsupported, "Unsupported statement \"" + std::string(text) +
                                                          "\": the value assigned to \"" + col.name +
                                                          "\" is not supported.");
            rhs = ec.operand(*expr);
        }
        sets += (sets.empty() ? "" : ", ") + quoteName(col.name) + "=" + rhs;
    }
    std::string sql = "UPDATE " + quoteName(t.name) + " SET " + sets;
    if (u.where) {
        Compiled w = rowIdQuery(t, u.where.get(), text);
        sql += " WHERE " + quoteName(t.rowIdColumn) + " IN (" + w.sql + ")";
        c.params.insert(c.params.end(), w.params.begin(), w.params.end());
    }
    Stmt st = prepare(sql);
    for (std::size_t i = 0; i < c.params.size(); ++i)
        st.bind(int(i + 1), c.params[i]);
    st.run();
}

namespace {

// The row identities in the statement's first column, in the order they come; `params` are bound
// to the statement's parameters first.
std::vector<std::int64_t> collectRowIds(Stmt& st, const std::vector<Value>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i)
        st.bind(int(i + 1), params[i]);
    std::vector<std::int64_t> ids;
    while (st.step())
        ids.push_back(sqlite3_column_int64(st.get(), 0));
    return ids;
}

} // namespace

std::vector<std::int64_t> Database::rowIdsBySql(const TableInfo& t, const Expr& e) const
{
    Compiled c = rowIdQuery(t, &e, "");
    Stmt st = prepare(c.sql);
    return collectRowIds(st, c.params);
}

namespace {

// Outside a transaction, a read transaction for the life of the object: the statements run
// meanwhile read one state of the file, whatever other processes write.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(sqlite3* db) : db_(db)
    {
        owned_ = sqlite3_get_autocommit(db_) != 0 &&
                 sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadSnapshot()
    {
        if (owned_ && !sqlite3_get_autocommit(db_) &&
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite3* db_;
    bool owned_ = false;
};

} // namespace

std::vector<std::int64_t> Database::selectRowIds(const Select& s, std::string_view text) const
{
    const TableInfo& t = table(s.table);
    if (s.where && !s.orderBy) {
        // A search from the text index reads several row sets (a category, each column's lists);
        // they must agree on which rows exist, or a row another process deletes meanwhile could
        // be counted as a hit.
        const ReadSnapshot snapshot(db_);
        if (auto ids = rowIdsFromIndex(t, *s.where))
            return std::move(*ids);
    }
    Compiled c = rowIdQuery(t, s.where.get(), text, s.orderBy, s.descending);
    Stmt st = prepare(c.sql);
    return collectRowIds(st, c.params);
}

Value coerce(const TableInfo& t, const ColumnInfo& c, Value v)
{
    const std::string field = "'" + t.name + "." + c.name + "'";
    if (v.isNull()) {
        if (c.notNull)
            throw Error(Error::Code::Constraint, "The field " + field + " cannot contain a Null value.");
        return v;
    }
    auto mismatch = [&] {
        return Error(Error::Code::Constraint,
                     "Data type mismatch: the value does not suit the field " + field + ".");
    };
    switch (c.type) {
    case ColType::Counter:
        throw Error(Error::Code::ReadOnly,
                    "The field " + field + " is an auto-number and cannot be written.");
    case ColType::Long: {
        if (v.kind() == Value::Kind::Binary || v.kind() == Value::Kind::Date)
            throw mismatch();
        const std::int64_t n = v.toInt();
        if (n < -2147483648LL || n > 2147483647LL)
            throw Error(Error::Code::Constraint,
                        "The value " + std::to_string(n) + " is too large for the field " + field + ".");
        return Value(n);
    }
    case ColType::Text:
    case ColType::Memo: {
        if (v.kind() == Value::Kind::Binary)
            throw mismatch();
        std::string s = v.toString();
        if (c.type == ColType::Text && utf8Length(s) > std::size_t(c.size))
            throw Error(Error::Code::Constraint,
                        "The field " + field + " is too small to accept the amount of data " +
                            "you attempted to add (at most " + std::to_string(c.size) + " characters).");
        return Value(std::move(s));
    }
    case ColType::Image:
        if (v.kind() != Value::Kind::Binary)
            throw mismatch();
        return v;
    case ColType::DateTime: {
        if (v.kind() != Value::Kind::Text && v.kind() != Value::Kind::Date)
            throw mismatch();
        auto d = normaliseDate(v.toString());
        if (!d)
            throw Error(Error::Code::Constraint, "Data type mismatch: \"" + v.toString() +
                                                     "\" is not a date for the field " + field + ".");
        return Value::date(*d);
    }
    }
    return v;
}

} // namespace jet::detail

std::string jet::EngineVersion()
{
    return sqlite3_libversion();
}
