// SPDX-License-Identifier: MIT
#include "platform/jet/Integrity.h"

#include "platform/jet/Checkpoints.h"
#include "platform/jet/Database.h"
#include "platform/jet/FileFormat.h"
#include "platform/jet/Jet.h"
#include "platform/jet/OffsetVfs.h"
#include "platform/jet/TextIndex.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace jet {
namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kMaxProblems = 20;
constexpr int kYieldCheckSteps = 1000; // virtual-machine steps between looks for a writer

struct Yield
{
    sqlite3* db = nullptr;
    bool watchWriters = false; // only the rollback journal makes a writer wait for the check
    bool gaveWay = false;
};

// A writer that has begun its transaction holds the reserved lock; it can not commit while this
// check reads, so the check gives way. So it does to a command of this process that settles,
// copies or replaces the file, which can not while the check holds it open.
int giveWay(void* arg)
{
    auto* y = static_cast<Yield*>(arg);
    if (detail::checkShouldGiveWay()) {
        y->gaveWay = true;
        return 1;
    }
    sqlite3_file* file = nullptr;
    int reserved = 0;
    if (y->watchWriters &&
        sqlite3_file_control(y->db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods && file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved)
        y->gaveWay = true;
    return y->gaveWay ? 1 : 0;
}

// Keeps a check that gives way registered with the background work on kept files while it runs.
class BackgroundCheck
{
public:
    explicit BackgroundCheck(const std::string& path)
    {
        if (!detail::beginBackgroundCheck())
            throw Error(Error::Code::InUse,
                        "The check of '" + path + "' gave way to a command working on it.");
    }
    ~BackgroundCheck() { detail::endBackgroundCheck(); }
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;
};

bool usesLog(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    bool log = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const auto* mode = sqlite3_column_text(s, 0);
        log = mode && std::string(reinterpret_cast<const char*>(mode)) == "wal";
    }
    sqlite3_finalize(s);
    return log;
}

// The text index keeps its words in blobs of its own layout, which integrity_check reads only as
// table rows: its own check reads them all. Its command is written as an insert that changes
// nothing, so a file that can not be written has this part left out. Returns the problems.
std::string checkTextIndexes(sqlite3* db)
{
    std::vector<std::string> tables;
    {
        sqlite3_stmt* raw = nullptr;
        const char* sql =
            "SELECT name FROM sqlite_master WHERE type='table' AND sql LIKE 'CREATE VIRTUAL TABLE%fts5%'";
        const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        if (rc != SQLITE_OK)
            detail::Database::fail(db, rc, sql);
        detail::Stmt list(db, raw);
        while (list.step())
            if (const auto* name = sqlite3_column_text(raw, 0))
                tables.emplace_back(reinterpret_cast<const char*>(name));
    }
    std::string problems;
    for (const std::string& t : tables) {
        const std::string name = detail::quoteName(t);
        const std::string sql = "INSERT INTO " + name + "(" + name + ") VALUES('integrity-check')";
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_READONLY)
            continue;
        if ((rc & 0xff) == SQLITE_BUSY)
            detail::Database::fail(db, rc, "checking the text index " + t);
        problems +=
            (problems.empty() ? "" : "\n") + std::string("text index ") + t + ": " + sqlite3_errmsg(db);
    }
    return problems;
}

} // namespace

std::string CheckDataFile(const std::string& path, CheckDepth depth, bool yieldToWriters)
{
    if (!detail::pathExists(path))
        throw Error(Error::Code::FileNotFound, "The data file '" + path + "' does not exist.");
    std::optional<BackgroundCheck> registered;
    if (yieldToWriters)
        registered.emplace(path);
    sqlite3* db = nullptr;
    // Opened for writing though it only reads: a journal that a killed writer left behind is
    // rolled back first, as by any later opener, instead of making the check fail.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             detail::offsetVfsName());
    std::string problems;
    Yield yield{db};
    try {
        if (rc != SQLITE_OK)
            detail::Database::fail(db, rc, "opening the data file for a check");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The indexes of text are ordered by the engine's letter-case rule, and the text index
        // needs its tokenizer to be opened.
        detail::registerTextTokenizer(db);
        // One read transaction for the whole check: its first read rolls back a journal left by a
        // killed writer, and while it lasts no writer changes the file under the checks.
        char* err = nullptr;
        rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK)
            detail::Database::fail(db, rc, "starting the check");
        // With a write-ahead log a writer commits while the check reads; only the rollback
        // journal makes it wait.
        if (yieldToWriters) {
            yield.watchWriters = !usesLog(db);
            sqlite3_progress_handler(db, kYieldCheckSteps, giveWay, &yield);
        }
        // A cut-off image is damage, though SQLite reads the missing pages as if never used.
        try {
            detail::checkImageLength(path);
        } catch (const Error& e) {
            if (e.code() != Error::Code::BadFormat)
                throw;
            problems = e.what();
        }
        const std::string sql =
            std::string(depth == CheckDepth::Quick ? "PRAGMA quick_check(" : "PRAGMA integrity_check(") +
            std::to_string(kMaxProblems) + ")";
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
        if (rc != SQLITE_OK)
            detail::Database::fail(db, rc, sql);
        detail::Stmt check(db, raw);
        while (check.step()) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            const std::string line = text ? text : "";
            if (line != "ok")
                problems += (problems.empty() ? "" : "\n") + line;
        }
        if (depth == CheckDepth::Thorough && problems.empty()) {
            const std::string text = checkTextIndexes(db);
            problems += text;
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } catch (const Error& e) {
        sqlite3_close(db);
        if (yield.gaveWay)
            throw Error(Error::Code::InUse,
                        "The check of '" + path + "' gave way to other work on the file.");
        // Pages too damaged to be walked at all are damage, not a failure to check.
        if (e.code() == Error::Code::BadFormat)
            return e.what();
        throw;
    }
    sqlite3_close(db);
    return problems;
}

} // namespace jet
