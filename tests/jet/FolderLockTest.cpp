// SPDX-License-Identifier: MIT
// One process at a time holds a data folder, whatever path names it; the lock is re-entrant in
// its process and dies with it.
#include "platform/jet/FolderLock.h"
#include "platform/jet/Jet.h"

#include "JetTestSupport.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace jettest;

namespace {

// A child process that takes the lock and keeps it until it is killed.
class Holder
{
public:
    // Forks a child that takes the lock, reports y or n over a pipe, then sits in pause() until
    // killed. If the pipe cannot be made, or no byte arrives, held() stays false.
    explicit Holder(const std::string& folder)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            jet::FolderLock lock(folder);
            const char c = lock.held() ? 'y' : 'n';
            if (::write(fds[1], &c, 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        char c = 0;
        // The read blocks until the child has tried the lock, so held_ is the child's result when
        // the constructor returns.
        held_ = ::read(fds[0], &c, 1) == 1 && c == 'y';
        ::close(fds[0]);
        ::close(fds[1]);
    }
    ~Holder() { kill(); }
    // SIGKILL gives the child no chance to unlock, and waitpid reaps it, so the lock ends with the
    // process. Resetting pid_ turns the destructor's later call into a no-op.
    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

class FolderLockTest : public TempFolderTest
{
};

TEST_F(FolderLockTest, AnotherProcessIsKeptOutUnderAnyPathUntilTheHolderEnds)
{
    const std::string folder = dir_;
    const std::string viaLink = folder + "-link";
    std::filesystem::create_directory_symlink(folder, viaLink);
    {
        Holder other(folder);
        ASSERT_TRUE(other.held());
        // Four spellings of one folder: its path, a symbolic link, a trailing "/." and a detour
        // through its parent.
        for (const std::string& name :
             {folder, viaLink, folder + "/.",
              folder + "/../" + std::filesystem::path(folder).filename().string()}) {
            jet::FolderLock lock(name);
            EXPECT_FALSE(lock.held()) << name;
            EXPECT_THROW(jet::FolderLock::require(lock, name), jet::Error);
        }
        other.kill();
        // Taken through the link once the holder process has died.
        jet::FolderLock afterwards(viaLink);
        EXPECT_TRUE(afterwards.held());
    }
    std::filesystem::remove(viaLink);
}

TEST_F(FolderLockTest, ReentrantWithinTheProcessAndReleasedByTheLastHolder)
{
    {
        jet::FolderLock outer(dir_);
        ASSERT_TRUE(outer.held());
        {
            jet::FolderLock inner(dir_);
            EXPECT_TRUE(inner.held());
        }
        // Still held after the inner one ended.
        Holder other(dir_);
        EXPECT_FALSE(other.held());
    }
    // The outer lock has ended, so another process now gets the folder.
    Holder other(dir_);
    EXPECT_TRUE(other.held());
}

TEST_F(FolderLockTest, CompactionIsRefusedWhileAnotherProcessHoldsTheFolder)
{
    const std::string path = makeDataFile();
    Holder other(dir_);
    ASSERT_TRUE(other.held());
    try {
        jet::JetEngine::CompactDatabase(connect(path), connect(file("Copy.Dat")));
        ADD_FAILURE() << "compacted";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.code(), jet::Error::Code::InUse) << e.what();
    }
    // A refused compaction creates no target file.
    EXPECT_FALSE(std::filesystem::exists(file("Copy.Dat")));
}

} // namespace
