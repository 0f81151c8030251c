// SPDX-License-Identifier: MIT
// The data-file engine: a Jet-compatible file over SQLite, reached through an ADO-style API.
//
// Depends on the C++ standard library and SQLite only. All text is UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// ADO's constants, with ADO's values.
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum SchemaEnum { adSchemaTables = 20 };
enum StreamTypeEnum { adTypeBinary = 1, adTypeText = 2 };
enum SaveOptionsEnum { adSaveCreateNotExist = 1, adSaveCreateOverWrite = 2 };

using Bytes = std::vector<std::uint8_t>;

// Every failure of the engine reaches the caller as this exception.
class Error : public std::runtime_error
{
public:
    enum class Code {
        FileNotFound,        // the data file does not exist
        NotJetFile,          // bytes 4-18 are not "Standard Jet DB" (e.g. a disguised file)
        WrongPassword,       // the database password does not match
        BadFormat,           // not a file of this engine (truncated, foreign, damaged)
        AlreadyExists,       // Catalog::Create / CompactDatabase target exists
        BadConnectionString, // unknown provider or malformed string
        Unsupported,         // a statement outside the dialect; the text names the statement
        Constraint,          // NOT NULL, Text(n) length, duplicate primary key
        NoSuchField,         // a field name the rowset does not have
        NoCurrentRow,        // EOF or BOF when a row is needed
        ReadOnly,            // writing through a read-only recordset
        State,               // wrong object state (not open, already open, ...)
        Io,                  // the operating system refused a file operation
        Sql,                 // any other error from the storage layer
        InUse,               // another process holds the data folder (FolderLock)
    };
    Error(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}
    Code code() const { return code_; }

private:
    Code code_;
};

// A field value. Dates are held as local time text "yyyy-MM-dd HH:mm:ss".
class Value
{
public:
    enum class Kind { Null, Integer, Real, Text, Binary, Date };

    Value() = default; // Null
    Value(int v) : kind_(Kind::Integer), int_(v) {}
    Value(std::int64_t v) : kind_(Kind::Integer), int_(v) {}
    Value(double v) : kind_(Kind::Real), real_(v) {}
    Value(const char* v) : kind_(Kind::Text), text_(v) {}
    Value(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    Value(Bytes v) : kind_(Kind::Binary), bytes_(std::move(v)) {}
    static Value date(std::string text);
    // Binary data that stays with its owner instead of being copied (megabytes of a picture or a
    // file on their way into the file): `bytes` must stay valid and unchanged while `owner`
    // lives. Copies of the value share them.
    static Value sharedBytes(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    // Conversions as a Variant would do them: Null gives 0 / "" / empty.
    std::int64_t toInt() const;
    double toDouble() const;
    std::string toString() const;
    // Shared bytes are copied into the value the first time they are asked for this way.
    const Bytes& toBytes() const;
    // The bytes of binary data without a copy (empty for Null), valid while this value lives.
    std::span<const std::uint8_t> binary() const;

private:
    Kind kind_ = Kind::Null;
    std::int64_t int_ = 0;
    double real_ = 0;
    std::string text_;
    mutable Bytes bytes_;
    std::shared_ptr<const void> owner_; // set for shared bytes: they are `shared_`
    std::span<const std::uint8_t> shared_;
};

class Recordset;

// An explicit connection; used for the schema rowset.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Open(const std::string& connectionString, const std::string& user = "",
              const std::string& password = "");
    // adSchemaTables: one row per user table, with the field TABLE_NAME.
    std::unique_ptr<Recordset> OpenSchema(SchemaEnum schema);
    bool IsOpen() const;
    void Close();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A recordset. Set ActiveConnection, the cursor settings and Source, then Open().
// Each recordset opens its own connection and closes it on Close() (or destruction).
// A statement that returns no rows is executed by Open() and leaves the recordset closed.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    std::string ActiveConnection;
    CursorLocationEnum CursorLocation = adUseServer;
    CursorTypeEnum CursorType = adOpenForwardOnly;
    LockTypeEnum LockType = adLockReadOnly;
    std::string Source;

    void Open();
    bool IsOpen() const;
    void Close();

    // ADO's EOF and BOF (EOF is a macro of the C library).
    bool Eof() const;
    bool Bof() const;
    long RecordCount() const;

    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long rows);
    // Searches forward from the current row for "FIELD='value'" (or FIELD=number);
    // leaves the recordset at EOF when nothing matches.
    void Find(const std::string& criterion);

    // Fields by name, ignoring letter case.
    Value Fields(std::string_view name) const;
    void SetField(std::string_view name, const Value& value);
    void SetField(std::string_view name, Value&& value); // takes the value's bytes without a copy
    std::vector<std::string> FieldNames() const;

    void AddNew();
    void Update();
    void UpdateBatch(); // one transaction for every pending change
    void Delete();      // the current row

    // Beyond ADO, for a caller that keeps what it read of a table between searches: the value of
    // the table's Counter field in each row, in the recordset's order, given without reading the
    // rows; nothing when the table has no Counter field or a row is new.
    std::optional<std::vector<std::int64_t>> CounterValues() const;
    // Names the connection the recordset reads through, differently for every connection the
    // process opens (a file replaced under the same path gets a new one), so that rows read
    // through the same connection are known to come from the same file; empty while the
    // connection holds changes it has not committed, which may still be taken back.
    std::string ReaderKey() const;
    // The identity of each row (what ADO keeps as its bookmark), in the recordset's order, given
    // without reading the rows; nothing when a row is new. An identity names one row only while
    // ChangeStamp() stays the same: a row removed may leave its identity to a row added later.
    std::optional<std::vector<std::int64_t>> RowIdentities() const;
    // Names the state of the file as the recordset's connection reads it: the same text until a
    // row of any table may have changed, through this connection or another one; empty while the
    // connection holds changes it has not committed.
    std::string ChangeStamp() const;
    // The stored values of one field in the rows of the recordset's table with these identities
    // (whether or not the recordset holds those rows), in the order given, read in one pass; Null
    // for an identity no row has.
    std::vector<Value> FieldValues(std::string_view name, const std::vector<std::int64_t>& ids) const;

    struct Impl;

private:
    friend class Connection;
    std::unique_ptr<Impl> impl_;
};

// One unit of work. While a Transaction lives, every recordset, statement and connection this
// thread opens on the same connection string shares one engine connection and one transaction:
// UpdateBatch and the statements join it, and nothing becomes durable before Commit(). Destroyed
// without Commit(), it takes everything back. Only one Transaction may live per thread at a time.
class Transaction
{
public:
    enum class Intent {
        Change, // may write: each file's write lock is taken as the work first reaches it
        Read,   // only reads: no write lock, and a statement that would write is refused
    };
    explicit Transaction(Intent intent = Intent::Change);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits on every data file the work touched; on failure everything is taken back and the
    // engine's error is thrown.
    void Commit();
    // Takes back everything done since the Transaction began.
    void Rollback() noexcept;

private:
    bool done_ = false;
};

// How the commits on a kept file reach the disk.
enum class JournalMode {
    Rollback,  // a rollback journal: each commit is flushed to disk, several times, before it returns
    WalFull,   // a write-ahead log: each commit is flushed to disk once before it returns
    WalNormal, // a write-ahead log flushed at its checkpoints: a power loss or a crash of the system
               // may undo the last commits since then, never damage the file; a crash of the
               // program loses nothing committed
};

// A data file the process works on in many short units of work (the program's own data file).
// While it is kept, one idle connection per connection string stays open between the units of work,
// and the file is used in the journal mode set here wherever its folder lets the log and its index
// ("-wal", "-shm") be written beside it; elsewhere, and for files that are not kept, the rollback
// journal is used as before. When the process ends normally, the log is folded back into the file,
// which is then a single file again.
struct KeptFiles
{
    static void Keep(const std::string& path);
    // For connections opened from now on (WalNormal unless set).
    static void SetJournalMode(JournalMode mode);
    static JournalMode Mode();
    // For connections opened from now on: whether pages are read through a mapping of the file (the
    // default: a process that reads much, again and again, reads without copying) or by plain reads.
    // A process that asks one question and ends is faster without the mapping, whose every new page
    // costs a fault and whose teardown costs more at the end.
    static void SetReadMapped(bool mapped);
    // Closes this process's idle connections to path and folds its write-ahead log into it, so that
    // the file alone holds every commit and may be copied, renamed or replaced. Throws
    // Error::Code::InUse when another connection still holds the file open.
    static void Settle(const std::string& path);
    // Closes every idle connection, folding the logs back where no other connection holds the file.
    static void ReleaseAll() noexcept;
};

// While it lives, the file stays settled: it is settled at construction (throwing as Settle does)
// and opened with the rollback journal and without kept connections until the object is destroyed,
// so that it can be copied, renamed or replaced as a single file.
class SettledFile
{
public:
    explicit SettledFile(const std::string& path);
    ~SettledFile();
    SettledFile(const SettledFile&) = delete;
    SettledFile& operator=(const SettledFile&) = delete;

private:
    std::string path_;
};

// Called with the text of every statement a recordset is about to open or run (for tracing).
using StatementHook = std::function<void(const std::string& statement)>;
void SetStatementHook(StatementHook hook);

// ADOX: creates a new, empty data file without password.
struct Catalog
{
    static void Create(const std::string& connectionString);
};

// JRO: writes a compacted copy of src (opened with its password) to dst (with dst's
// password, none when absent). dst must not exist; it appears complete or not at all.
struct JetEngine
{
    static void CompactDatabase(const std::string& srcConnection, const std::string& dstConnection);
};

// What the engine keeps beside a table's rows, as the program using it describes the table. The
// engine knows no table by name: a table it has no layout for gets neither.
struct TableLayout
{
    std::string table;
    // Secondary indexes, each a list of columns in order; made when the table is created (an
    // index naming a column the table lacks, or a Memo or Image column, is left out).
    std::vector<std::vector<std::string>> indexes;
    // Text and Memo columns that searches with "Like '%key%'" and "= key" read through the text
    // index.
    std::vector<std::string> textColumns;
};
// Sets the layouts of every table, for the connections opened from then on. Called once before
// the first file is opened.
void SetTableLayouts(std::vector<TableLayout> layouts);

// The text index of the columns the layouts name. A file made before the index existed
// gets the index's tables when it is first opened; its rows are then added by Build, a step at
// a time, and searches scan until the index is complete. Each step is one transaction, so an
// interrupted build resumes where it stopped.
struct TextIndexProgress
{
    std::int64_t done = 0;  // rows of the file already in the index
    std::int64_t total = 0; // rows of the file
    bool complete = false;
};
struct TextIndex
{
    static TextIndexProgress Progress(const std::string& connectionString);
    // Adds up to maxRows rows to the index; with a budget, no further row once that many
    // milliseconds have passed (a step between the user's own work stays short however long
    // the rows are).
    static TextIndexProgress Build(const std::string& connectionString, int maxRows, int budgetMs = 0);
    // Inside a Transaction: the rows it adds to the table from now on enter the index together as
    // it commits, by one statement per indexed column, rather than each as it is written (for work
    // that adds many rows, such as an import). Until then the transaction's own searches do not
    // find them; other connections see the rows and their index together, as always.
    static void AddAtCommit(const std::string& connectionString, const std::string& table);
    // Whether searches may use the index (on by default); off, every search scans, which is how
    // the benchmarks measure the plain engine beside it. The index is kept in step either way.
    static void SetUsedForSearches(bool used);
    // Reads the index as the searches of the most common characters do, so that a kept
    // connection (KeptFiles) and the system's file cache have its pages at hand before the
    // user's first search. Does nothing while the index is incomplete.
    static void Warm(const std::string& connectionString);
    // The index keeps each column's tokens in pieces that grow as rows are written and are
    // merged now and then; a search reads every piece for each of its tokens. Pieces answers the
    // most pieces any indexed column has. Merge folds all of them into one, about `pages` pages
    // of index per call, one transaction each; true when it did work, false once there is one
    // piece per column (or no complete index). Stopping between calls leaves a sound index.
    static int Pieces(const std::string& connectionString);
    static bool Merge(const std::string& connectionString, int pages);
    // While a build is under way the index merges none of its pieces as rows are written (such a
    // merge takes as long as the pieces it meets, all at once); the build calls this between its
    // steps instead, which merges them the same way, about `pages` pages per call, one
    // transaction each. True when it did work; false when no piece needs merging for now.
    static bool MergeWhileBuilding(const std::string& connectionString, int pages);
};

// ADODB.Stream, binary only.
class Stream
{
public:
    StreamTypeEnum Type = adTypeBinary;
    void Open();
    void LoadFromFile(const std::string& path);
    Bytes Read() const;
    void Write(const Bytes& bytes);
    void SaveToFile(const std::string& path, SaveOptionsEnum options = adSaveCreateNotExist);
    std::int64_t Size() const;
    void Close();

private:
    bool open_ = false;
    Bytes data_;
};

// Parses "Provider=...;Data Source=...;Jet OLEDB:Database Password=..." (keys ignore case).
struct ConnectionInfo
{
    std::string dataSource;
    std::string password;
};
ConnectionInfo ParseConnectionString(const std::string& connectionString);

// The version of the storage library underneath, as that library names it (for the about box).
std::string EngineVersion();

} // namespace jet
