// SPDX-License-Identifier: MIT
// One open SQLite connection to a data file, with the engine's catalog of the program's
// tables. Every recordset and explicit connection owns one of these.
#pragma once

#include "platform/jet/FileFormat.h"
#include "platform/jet/Jet.h"
#include "platform/jet/SqlParser.h"
#include "platform/jet/TextIndex.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace jet::detail {

struct ColumnInfo
{
    std::string name;
    ColType type = ColType::Long;
    int size = 0;
    bool notNull = false;
    bool primaryKey = false;
    std::string defaultValue; // as in ColumnDef
    // Memo and Image values live in a side table so that scans of the small columns never
    // walk an article body.
    bool large() const { return type == ColType::Memo || type == ColType::Image; }
};

struct TableInfo
{
    std::string name;
    std::vector<ColumnInfo> columns;
    std::string rowIdColumn; // the Counter column, or a hidden one
    bool hasLarge = false;
    std::vector<std::size_t> textColumns; // the columns its text index holds (TableLayout)
    bool textIndexed = false;             // its text index is complete and answers searches
    int textIndexVersion = 0;             // the form of that index
    // This connection's transaction holds its new rows back from the index until it commits
    // (Database::holdTextIndex): its searches scan meanwhile.
    mutable bool textHeld = false;
    int find(std::string_view column) const; // -1 when absent (letter case ignored)
    std::string sideTable() const { return name + "$large"; }
};

class Database;

// A prepared statement, finalized when it goes out of scope, or reset and handed back to the
// connection that prepared it for its next prepare of the same text.
class Stmt
{
public:
    Stmt(sqlite3* db, sqlite3_stmt* s, const Database* owner = nullptr) : db_(db), s_(s), owner_(owner) {}
    ~Stmt();
    Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_), owner_(o.owner_) { o.s_ = nullptr; }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    void bind(int index, const Value& v);
    // Binds without a copy: v must stay alive and unchanged until the statement is reset.
    void bindBorrowed(int index, const Value& v);
    bool step(); // true while a row is available
    void run();  // steps to completion
    void reset();

private:
    void bindValue(int index, const Value& v, void (*blobLife)(void*));

    sqlite3* db_;
    sqlite3_stmt* s_;
    const Database* owner_;
};

// Whether new connections read through a mapping of the file (KeptFiles::SetReadMapped).
bool readsMapped();

class Database
{
public:
    // Opens the file named by a connection string, checking page 0 and the password.
    explicit Database(const std::string& connectionString);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }
    const std::string& connectionString() const { return connectionString_; }

    // No transaction or savepoint is open on the connection.
    bool idle() const;
    // Before a kept connection is used again: checks page 0 and the password as an open does
    // (throwing as it does) and takes in what other connections changed in the catalog and the
    // text index meanwhile. False when the path now names another file.
    bool reusable();
    // Brings the catalog up to what other connections have made since the connection was last
    // used (reusable leaves that to this); best called inside the transaction that uses it.
    void checkCatalog();
    // Folds a write-ahead log back into the file and returns it to the rollback journal when no
    // other connection holds it; quietly leaves it as it is otherwise.
    void leaveLogIfAlone() noexcept;

    const TableInfo& table(std::string_view name) const; // throws when absent
    std::vector<std::string> tableNames() const;

    // A statement of the text, prepared once per connection: a statement this connection prepared
    // before and has got back (at most kKeptStatements are kept) is reset and used again.
    Stmt prepare(const std::string& sql) const;
    // Takes back a statement prepare() gave out, reset, for the next prepare of its text.
    void keep(sqlite3_stmt* s) const noexcept;
    void exec(const std::string& sql) const;
    // Transactions nest: the outermost begin() starts a transaction, inner ones a savepoint that
    // commit() releases and rollback() takes back without ending the outer work.
    // `reading`: the outermost transaction only reads (a deferred BEGIN, without the write lock);
    // a statement that would write is refused inside it.
    void begin(bool reading = false) const;
    void commit() const;
    void rollback() const noexcept;
    // Inside a transaction: the rows it adds to the table from now on enter the text index together
    // as it commits (holdTextIndex in TextIndex.h).
    void holdTextIndex(std::string_view table) const;

    // Runs a statement that returns no rows (CREATE TABLE, Delete, Update).
    void execute(const Statement& st, std::string_view sql);
    // Row identities of a Select, in its order; membership of a static cursor.
    std::vector<std::int64_t> selectRowIds(const Select& s, std::string_view sql) const;

    // Differs for every connection the process opens; empty while this connection holds
    // changes it has not committed (Recordset::ReaderKey).
    std::string readerKey() const;
    // The reader key with what tells whether the rows changed since (Recordset::ChangeStamp).
    std::string changeStamp() const;

    // Maps a failed SQLite call to a jet::Error.
    [[noreturn]] static void fail(sqlite3* db, int rc, const std::string& context);

private:
    std::optional<std::vector<std::int64_t>>
    rowIdsFromIndex(const TableInfo& t, const Expr& e, const std::vector<std::int64_t>* within = nullptr,
                    const std::vector<std::int64_t>* known = nullptr) const;
    std::vector<std::int64_t> rowIdsBySql(const TableInfo& t, const Expr& e) const;
    // Every row identity of the table as this connection last read it, while nothing has changed
    // since (nullptr otherwise); rememberAllRows keeps a list read now.
    const std::vector<std::int64_t>* knownAllRows(const TableInfo& t) const;
    void rememberAllRows(const TableInfo& t, std::vector<std::int64_t> ids) const;
    // Every row identity of the table, in order.
    std::vector<std::int64_t> allRowIds(const TableInfo& t) const;
    // What tells whether the rows changed since: this connection's changes and the file's
    // version (others' commits). Nothing while this connection has changes not yet committed.
    std::optional<std::pair<std::int64_t, std::int64_t>> rowsStamp() const;
    void closeHandle() noexcept;
    void loadCatalog();
    void openTextIndex();
    void useJournal();
    // After a commit in the write-ahead log, with the pages the log holds.
    static int logGrew(void* database, sqlite3* db, const char* name, int pages);
    int schemaVersion() const;
    void createTable(const CreateTable& ct);
    void runDelete(const Delete& d, std::string_view sql);
    void runUpdate(const Update& u, std::string_view sql);

    sqlite3* db_ = nullptr;
    std::string connectionString_;
    std::string path_;
    std::string password_;
    FileIdentity file_; // the file opened, to notice a replaced one
    int schemaVersion_ = 0;
    bool catalogChecked_ = true;
    int foldAskedAt_ = 0; // the log's length in pages when its fold was last asked for
    static constexpr std::size_t kKeptStatements = 64;
    mutable std::unordered_multimap<std::string, sqlite3_stmt*> kept_; // idle statements by their text
    mutable std::vector<bool> levels_; // per open level: true when it began the transaction
    mutable bool reading_ = false;     // the open transaction was begun for reading only
    // The tables whose new rows the transaction indexes as it commits.
    mutable std::vector<std::pair<std::string, HeldTextRows>> heldText_;
    std::vector<TableInfo> tables_;
    struct AllRows
    {
        std::string table;
        std::pair<std::int64_t, std::int64_t> stamp{-1, -1};
        std::vector<std::int64_t> ids;
    };
    mutable std::vector<AllRows> allRows_;      // at most one per table, all of one stamp
    mutable std::int64_t changesAtBegin_ = -1;  // this connection's changes when its transaction began
    const std::uint64_t serial_ = nextSerial(); // tells this connection from every other one
    static std::uint64_t nextSerial();
};

// The connection a recordset or connection opens: a fresh one, or inside a Transaction the one it
// shares for that connection string.
std::shared_ptr<Database> openDatabase(const std::string& connectionString);
// A connection to the file: an idle kept one when the file is kept and one is waiting, else a new
// one; a kept file's connection waits for its next use when released.
std::shared_ptr<Database> acquireDatabase(const std::string& connectionString);

// What a connection to path is to use: the write-ahead log (and how it is flushed) only for a
// kept file that is not being settled.
struct JournalPlan
{
    bool kept = false;
    JournalMode mode = JournalMode::Rollback;
};
JournalPlan journalPlan(const std::string& path);
// Hands a statement to the hook set with SetStatementHook.
void traceStatement(const std::string& statement);

// Creates the engine's catalog tables in a new, empty database.
void createCatalog(sqlite3* db);
// Checks a value for a column and converts it to what is stored; throws Constraint.
Value coerce(const TableInfo& t, const ColumnInfo& c, Value v);
std::string quoteName(std::string_view name);

} // namespace jet::detail
