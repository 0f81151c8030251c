// SPDX-License-Identifier: MIT
#include "platform/jet/Checkpoints.h"

#include "platform/jet/OffsetVfs.h"

#include <sqlite3.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace jet::detail {
namespace {

// The thread's share of the processor: a fold is never more urgent than the work that caused it.
constexpr int kFoldNice = 10;

// Folds what the log holds into the file, through a connection of its own that lives only for the
// fold. A passive checkpoint takes no lock a reader or a writer waits for; the pages a reader
// still needs stay in the log for the next fold.
void fold(const std::string& path)
{
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: a file renamed or removed meanwhile is left alone.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, offsetVfsName()) ==
        SQLITE_OK) {
        // A read opens the log first: a connection that has not read the file knows of no log.
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(db);
}

class Folder
{
public:
    void request(const std::string& path)
    {
        // A process forked from the owner has no thread to run the fold (and may have copied the
        // lock held): its log is folded when it settles or ends.
        if (::getpid() != owner_)
            return;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            pending_.insert(path);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        changed_.notify_all();
    }

    void waitIdle()
    {
        if (::getpid() != owner_)
            return;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !running_ && nextPending() == pending_.end(); });
    }

    void hold(const std::string& path)
    {
        if (::getpid() != owner_)
            return;
        std::unique_lock lock(mutex_);
        ++holds_[path];
        changed_.wait(lock, [&] { return (!running_ || runningPath_ != path) && checks_ == 0; });
    }

    void release(const std::string& path) noexcept
    {
        if (::getpid() != owner_)
            return;
        {
            const std::lock_guard lock(mutex_);
            if (--holds_[path] == 0)
                holds_.erase(path);
        }
        changed_.notify_all();
    }

    bool beginCheck()
    {
        if (::getpid() != owner_)
            return true;
        const std::lock_guard lock(mutex_);
        if (!holds_.empty())
            return false;
        ++checks_;
        return true;
    }

    void endCheck() noexcept
    {
        if (::getpid() != owner_)
            return;
        {
            const std::lock_guard lock(mutex_);
            --checks_;
        }
        changed_.notify_all();
    }

    bool held()
    {
        if (::getpid() != owner_)
            return false;
        const std::lock_guard lock(mutex_);
        return !holds_.empty();
    }

    void stop() noexcept
    {
        if (::getpid() != owner_)
            return;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    // The first requested path that no hold keeps waiting.
    std::set<std::string>::iterator nextPending()
    {
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (holds_.count(*it) == 0)
                return it;
        return pending_.end();
    }

    void run()
    {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kFoldNice);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || nextPending() != pending_.end(); });
            if (stopping_)
                return;
            const auto next = nextPending();
            runningPath_ = *next;
            pending_.erase(next);
            running_ = true;
            lock.unlock();
            fold(runningPath_);
            lock.lock();
            running_ = false;
            changed_.notify_all();
        }
    }

    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> pending_;
    std::map<std::string, int> holds_;
    std::string runningPath_;
    int checks_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// Never destroyed: a thread still joinable at destruction would end the process, and a forked copy
// must not touch its parent's thread. stopCheckpoints() ends the thread at exit.
Folder& folder()
{
    static Folder* instance = new Folder;
    return *instance;
}

} // namespace

void requestCheckpoint(const std::string& path)
{
    folder().request(path);
}

void waitForCheckpoints()
{
    folder().waitIdle();
}

void stopCheckpoints() noexcept
{
    folder().stop();
}

bool beginBackgroundCheck()
{
    return folder().beginCheck();
}

void endBackgroundCheck() noexcept
{
    folder().endCheck();
}

bool checkShouldGiveWay()
{
    return folder().held();
}

void holdFile(const std::string& path)
{
    folder().hold(path);
}

void releaseFile(const std::string& path) noexcept
{
    folder().release(path);
}

CheckpointHold::CheckpointHold(std::string path) : path_(std::move(path))
{
    holdFile(path_);
}

CheckpointHold::~CheckpointHold()
{
    releaseFile(path_);
}

} // namespace jet::detail
