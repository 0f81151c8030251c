// SPDX-License-Identifier: MIT
// Kept files: connections that wait between units of work, the journal mode they use, and the
// way back to a single file (settling) before a file is copied, replaced or left at exit.
//
// Why connections are kept: in write-ahead-log mode the last connection to close folds the log
// into the file and flushes it. A program that opened and closed its file for every command would
// pay that at every command; one idle connection keeps the log open, so a commit costs only the
// write to the log.
#include "platform/jet/Database.h"

#include "platform/jet/Checkpoints.h"
#include "platform/jet/FileFormat.h"
#include "platform/jet/OffsetVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <pthread.h>
#include <set>
#include <unistd.h>

namespace jet {
namespace {

constexpr int kSettleWaitMs = 3000;
// Idle connections kept at most; the oldest gives way (a process works on one or two files).
constexpr std::size_t kMaxIdle = 4;

struct Idle
{
    std::unique_ptr<detail::Database> db;
    pid_t owner = 0; // a connection is never used in a process forked from its owner
};

class Pool
{
public:
    Pool() { ::pthread_atfork(&Pool::beforeFork, nullptr, nullptr); }
    // At normal exit the logs are folded back into their files, once no background fold holds
    // them open.
    ~Pool()
    {
        detail::stopCheckpoints();
        releaseAll();
    }

    std::mutex mutex;
    std::set<std::string> kept;
    std::map<std::string, int> settled; // path -> SettledFile objects alive
    std::vector<Idle> idle;
    JournalMode mode = JournalMode::WalNormal;

    bool keptForWork(const std::string& path) const
    {
        return kept.count(path) != 0 && settled.count(path) == 0;
    }

    // Removes the idle connections that match; they are closed by the caller, outside the lock.
    std::vector<Idle> take(const std::function<bool(const detail::Database&)>& match)
    {
        std::vector<Idle> out;
        for (auto it = idle.begin(); it != idle.end();) {
            if (match(*it->db)) {
                out.push_back(std::move(*it));
                it = idle.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }

    void releaseAll() noexcept
    {
        std::vector<Idle> all;
        {
            std::lock_guard lock(mutex);
            all = std::move(idle);
            idle.clear();
        }
        close(std::move(all));
    }

    static void close(std::vector<Idle> connections) noexcept
    {
        for (auto& c : connections) {
            if (c.owner != ::getpid()) {
                // A forked copy must not touch its parent's connection, not even to close it.
                (void)c.db.release();
                continue;
            }
            c.db->leaveLogIfAlone();
            c.db.reset();
        }
    }

    // Connections carried into a forked child would share the parent's file locks; the idle ones
    // are closed first (a child that uses the file opens its own).
    static void beforeFork();
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

void Pool::beforeFork()
{
    pool().releaseAll();
}

void park(detail::Database* db) noexcept
{
    std::unique_ptr<detail::Database> owned(db);
    std::vector<Idle> evicted;
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        const bool waiting = std::any_of(p.idle.begin(), p.idle.end(), [&](const Idle& i) {
            return i.db->connectionString() == db->connectionString();
        });
        if (!waiting && db->idle() && p.keptForWork(db->path())) {
            p.idle.push_back(Idle{std::move(owned), ::getpid()});
            while (p.idle.size() > kMaxIdle) {
                evicted.push_back(std::move(p.idle.front()));
                p.idle.erase(p.idle.begin());
            }
        }
    }
    // Closed outside the lock: the last connection to a file folds its log in.
    Pool::close(std::move(evicted));
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

namespace detail {

JournalPlan journalPlan(const std::string& path)
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    if (!p.keptForWork(path))
        return {};
    return JournalPlan{true, p.mode};
}

namespace {

// The file a connection string names. Every operation asks for the same string again.
std::string dataSourceOf(const std::string& connectionString)
{
    thread_local std::string lastString;
    thread_local std::string lastPath;
    if (connectionString != lastString) {
        lastPath = ParseConnectionString(connectionString).dataSource;
        lastString = connectionString;
    }
    return lastPath;
}

} // namespace

std::shared_ptr<Database> acquireDatabase(const std::string& connectionString)
{
    const std::string path = dataSourceOf(connectionString);
    Pool& p = pool();
    std::vector<Idle> found;
    bool kept = false;
    {
        std::lock_guard lock(p.mutex);
        kept = p.keptForWork(path);
        if (kept)
            found = p.take([&](const Database& d) { return d.connectionString() == connectionString; });
    }
    if (!kept)
        return std::make_shared<Database>(connectionString);
    for (auto& c : found) {
        if (c.owner != ::getpid()) {
            (void)c.db.release();
            continue;
        }
        // Checked as a new connection would be; a replaced file gets a new connection.
        if (c.db->reusable())
            return std::shared_ptr<Database>(c.db.release(), park);
    }
    return std::shared_ptr<Database>(new Database(connectionString), park);
}

} // namespace detail

void KeptFiles::Keep(const std::string& path)
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    p.kept.insert(path);
}

void KeptFiles::SetJournalMode(JournalMode mode)
{
    Pool& p = pool();
    std::vector<Idle> old;
    {
        std::lock_guard lock(p.mutex);
        p.mode = mode;
        // Waiting connections were set up for the old mode.
        old = std::move(p.idle);
        p.idle.clear();
    }
    Pool::close(std::move(old));
}

namespace {
std::atomic<bool> readMapped{true};
} // namespace

void KeptFiles::SetReadMapped(bool mapped)
{
    readMapped = mapped;
}

bool detail::readsMapped()
{
    return readMapped;
}

JournalMode KeptFiles::Mode()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.mode;
}

void KeptFiles::Settle(const std::string& path)
{
    Pool& p = pool();
    std::vector<Idle> idle;
    {
        std::lock_guard lock(p.mutex);
        idle = p.take([&](const detail::Database& d) { return d.path() == path; });
    }
    Pool::close(std::move(idle));
    // A background fold keeps a connection open while it runs: it is waited for, and no other
    // begins until the file is settled.
    const detail::CheckpointHold hold(path);
    const std::string wal = path + "-wal";
    const std::string shm = path + "-shm";
    if (!exists(wal) && !exists(shm))
        return;
    // Opening the file takes in the log; leaving the log mode folds it into the file and removes
    // it, which SQLite does only while no other connection holds the file.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             detail::offsetVfsName());
    std::string mode;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kSettleWaitMs);
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &s, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(s, 0);
            mode = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(s);
    }
    const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    if (mode != "delete")
        throw Error(Error::Code::InUse, "The data file '" + path +
                                            "' is still open elsewhere; its write-ahead log could not be "
                                            "folded into it (" +
                                            reason + ").");
    // An index without its log is what a crash can leave between the two removals; nothing uses it.
    if (!exists(wal))
        ::unlink(shm.c_str());
}

void KeptFiles::ReleaseAll() noexcept
{
    pool().releaseAll();
}

SettledFile::SettledFile(const std::string& path) : path_(path)
{
    // Background folds and checks stay off the file while it is copied, renamed or replaced.
    detail::holdFile(path_);
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        ++p.settled[path_];
    }
    try {
        KeptFiles::Settle(path_);
    } catch (...) {
        {
            std::lock_guard lock(p.mutex);
            if (--p.settled[path_] == 0)
                p.settled.erase(path_);
        }
        detail::releaseFile(path_);
        throw;
    }
}

SettledFile::~SettledFile()
{
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (--p.settled[path_] == 0)
            p.settled.erase(path_);
    }
    detail::releaseFile(path_);
}

} // namespace jet
