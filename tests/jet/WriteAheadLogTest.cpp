// SPDX-License-Identifier: MIT
// A kept data file in write-ahead-log mode: what is committed is seen by every connection and every
// process, survives a killed process, is in every copy taken through the engine or after settling,
// and the file is a single file again whenever it is settled or released.
#include "JetTestSupport.h"

#include "platform/jet/Checkpoints.h"
#include "platform/jet/FileFormat.h"
#include "platform/jet/Integrity.h"

#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace jettest;

namespace {

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Byte 18 of the SQLite header: 1 for the rollback journal, 2 for the write-ahead log.
int readVersion(const std::string& path)
{
    return readFile(path).at(std::size_t(jet::detail::kImageOffset) + 18);
}

std::vector<std::string> ids(const std::string& conn)
{
    return column(conn, "Select * FROM [Article]", "ID");
}

void addArticle(const std::string& conn, const std::string& id)
{
    auto rs = open(conn, "Select * FROM [Article]", jet::adLockBatchOptimistic);
    rs->AddNew();
    rs->SetField("ID", jet::Value(id));
    rs->SetField("BoardID", jet::Value(1));
    rs->SetField("ClassID", jet::Value(1));
    rs->SetField("Title", jet::Value("t" + id));
    rs->SetField("Content", jet::Value(std::string(5000, 'c')));
    rs->UpdateBatch();
}

class WriteAheadLogTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        path = makeDataFile();
        conn = connect(path);
        jet::KeptFiles::Keep(path);
    }
    void TearDown() override
    {
        jet::KeptFiles::ReleaseAll();
        jet::KeptFiles::SetJournalMode(jet::JournalMode::WalNormal);
        TempFolderTest::TearDown();
    }

    std::string path;
    std::string conn;
};

TEST_F(WriteAheadLogTest, CommitsGoToTheLogAndTheFileIsSingleAgainWhenReleased)
{
    for (const auto mode : {jet::JournalMode::WalNormal, jet::JournalMode::WalFull}) {
        jet::KeptFiles::SetJournalMode(mode);
        const std::string id = "A" + std::to_string(int(mode));
        addArticle(conn, id);
        EXPECT_EQ(readVersion(path), 2);
        EXPECT_TRUE(exists(path + "-wal"));
        EXPECT_EQ(ids(conn).back(), id);
    }
    jet::KeptFiles::ReleaseAll();
    EXPECT_FALSE(exists(path + "-wal"));
    EXPECT_FALSE(exists(path + "-shm"));
    EXPECT_EQ(readVersion(path), 1) << "at rest the file is back in the rollback journal";
    EXPECT_EQ(jet::CheckDataFile(path, jet::CheckDepth::Thorough), "");
    EXPECT_EQ(ids(conn), (std::vector<std::string>{"A2", "A1"}));

    // The rollback mode keeps the file single throughout.
    jet::KeptFiles::SetJournalMode(jet::JournalMode::Rollback);
    addArticle(conn, "R");
    EXPECT_EQ(readVersion(path), 1);
    EXPECT_FALSE(exists(path + "-wal"));
}

// A copy of the bytes after settling, and a compacted copy taken without it, hold the last commit.
TEST_F(WriteAheadLogTest, CopiesTakenRightAfterACommitHoldIt)
{
    addArticle(conn, "first");
    // Another connection of the process stays open, as a list the user is reading would.
    auto reading = open(conn, "Select * FROM [Board]");
    addArticle(conn, "last");
    ASSERT_TRUE(exists(path + "-wal"));

    jet::JetEngine::CompactDatabase(conn, connect(file("compacted.Dat")));
    EXPECT_EQ(readVersion(file("compacted.Dat")), 1) << "a compacted copy is a single file of its own";
    EXPECT_EQ(ids(connect(file("compacted.Dat"))), (std::vector<std::string>{"first", "last"}));

    EXPECT_THROW(jet::KeptFiles::Settle(path), jet::Error) << "an open connection holds the log";
    reading.reset();
    {
        const jet::SettledFile settled(path);
        EXPECT_FALSE(exists(path + "-wal"));
        copyFile(path, file("copy.Dat"));
        // While settled, work on the file leaves it single.
        addArticle(conn, "meanwhile");
        EXPECT_FALSE(exists(path + "-wal"));
    }
    EXPECT_EQ(ids(connect(file("copy.Dat"))), (std::vector<std::string>{"first", "last"}));
    EXPECT_FALSE(exists(file("copy.Dat-wal")));
    addArticle(conn, "after");
    EXPECT_TRUE(exists(path + "-wal")) << "the log is used again once the file is no longer settled";
}

// Rows committed by one process are seen by another at once, both ways, while both keep the file.
TEST_F(WriteAheadLogTest, TwoProcessesSeeEachOthersCommits)
{
    addArticle(conn, "parent1");
    ASSERT_TRUE(exists(path + "-wal"));
    int fromChild[2], toChild[2];
    ASSERT_EQ(::pipe(fromChild), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        char c = 0;
        bool ok = false;
        try {
            ok = ids(conn) == std::vector<std::string>{"parent1"};
            addArticle(conn, "child");
            ok = ok && ::write(fromChild[1], "c", 1) == 1 && ::read(toChild[0], &c, 1) == 1;
            ok = ok && ids(conn) == std::vector<std::string>{"parent1", "child", "parent2"};
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    EXPECT_EQ(ids(conn), (std::vector<std::string>{"parent1", "child"}));
    addArticle(conn, "parent2");
    ASSERT_EQ(::write(toChild[1], "p", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not see the parent's rows";
    for (int fd : {fromChild[0], fromChild[1], toChild[0], toChild[1]})
        ::close(fd);
    jet::KeptFiles::ReleaseAll();
    EXPECT_FALSE(exists(path + "-wal"));
    EXPECT_EQ(jet::CheckDataFile(path, jet::CheckDepth::Thorough), "");
}

// A commit that lets the log grow past the threshold returns without folding it; the fold runs in
// the background, holds on settling, and the log is then reused from its start instead of growing.
TEST_F(WriteAheadLogTest, TheLogIsFoldedInTheBackgroundNotInTheCommit)
{
    const auto size = [](const std::string& p) { return std::uintmax_t(std::filesystem::file_size(p)); };
    const auto addLong = [&](const std::string& id) {
        auto rs = open(conn, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("ID", jet::Value(id));
        rs->SetField("BoardID", jet::Value(1));
        rs->SetField("ClassID", jet::Value(1));
        rs->SetField("Title", jet::Value(id));
        rs->SetField("Content", jet::Value(std::string(200000, char('a' + id.size() % 26))));
        rs->UpdateBatch();
    };
    constexpr std::uintmax_t kWritten = 30 * 200000; // well past the threshold of 1000 pages
    addArticle(conn, "first");
    jet::detail::waitForCheckpoints();
    const std::uintmax_t atRest = size(path);
    {
        const jet::detail::CheckpointHold hold(path);
        for (int i = 0; i < 30; ++i)
            addLong("L" + std::to_string(i));
        EXPECT_EQ(size(path), atRest) << "a commit folded the log into the file itself";
        EXPECT_GE(size(path + "-wal"), kWritten);
    }
    jet::detail::waitForCheckpoints();
    EXPECT_GE(size(path), atRest + kWritten) << "the log was not folded in the background";

    const std::uintmax_t logLength = size(path + "-wal");
    for (int i = 0; i < 30; ++i) {
        addLong("M" + std::to_string(i));
        jet::detail::waitForCheckpoints();
    }
    EXPECT_LE(size(path + "-wal"), logLength) << "the folded log was not reused";
    EXPECT_EQ(ids(conn).size(), std::size_t(61));
    jet::KeptFiles::ReleaseAll();
    EXPECT_FALSE(exists(path + "-wal"));
    EXPECT_EQ(jet::CheckDataFile(path, jet::CheckDepth::Thorough), "");
}

// A process killed right after its commits returned leaves them all; the next opener takes in the
// log it left, and settling folds it into the file.
TEST_F(WriteAheadLogTest, KilledAfterCommitKeepsEveryCommit)
{
    const KillResult killed =
        RunAndKill([&](int i) { addArticle(conn, "k" + std::to_string(1000 + i)); }, 40, 0);
    const int last = killed.last;
    ASSERT_TRUE(killed.killedBySignal);
    ASSERT_TRUE(exists(path + "-wal")) << "the killed process left its log";

    const std::vector<std::string> found = ids(conn);
    ASSERT_GE(found.size(), std::size_t(last + 1));
    for (int i = 0; i <= last; ++i)
        EXPECT_EQ(found[std::size_t(i)], "k" + std::to_string(1000 + i));
    jet::KeptFiles::Settle(path);
    EXPECT_FALSE(exists(path + "-wal"));
    EXPECT_FALSE(exists(path + "-shm"));
    EXPECT_EQ(jet::CheckDataFile(path, jet::CheckDepth::Thorough), "");
    EXPECT_EQ(ids(conn), found);
}

// A file from before, in the rollback journal, opens kept and is converted with its rows; one whose
// folder takes no new files stays in the rollback journal and is still read.
TEST_F(WriteAheadLogTest, OlderFilesConvertAndReadOnlyFoldersAreReadAsTheyAre)
{
    jet::KeptFiles::ReleaseAll();
    const std::string older = file("older.Dat");
    copyFile(path, older);
    const std::string olderConn = connect(older);
    addArticle(olderConn, "before"); // not kept: the rollback journal
    EXPECT_EQ(readVersion(older), 1);
    jet::KeptFiles::Keep(older);
    addArticle(olderConn, "after");
    EXPECT_EQ(readVersion(older), 2);
    EXPECT_EQ(ids(olderConn), (std::vector<std::string>{"before", "after"}));
    jet::KeptFiles::ReleaseAll();
    EXPECT_EQ(readVersion(older), 1);

    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a read-only file system";
    const std::string mnt = file("ro");
    std::filesystem::create_directory(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=8m") != 0)
        GTEST_SKIP() << "this system refuses to mount a tmpfs here";
    const std::string ro = mnt + "/Scrivlet.Dat";
    copyFile(older, ro);
    const bool remounted = ::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (remounted) {
        jet::KeptFiles::Keep(ro);
        EXPECT_EQ(ids(connect(ro)), (std::vector<std::string>{"before", "after"}));
        EXPECT_FALSE(exists(ro + "-wal"));
        try {
            addArticle(connect(ro), "refused");
            ADD_FAILURE() << "a write on a read-only file system succeeded";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), jet::Error::Code::Io) << e.what();
        }
        jet::KeptFiles::ReleaseAll();
    }
    ::umount2(mnt.c_str(), MNT_DETACH);
    if (!remounted)
        GTEST_SKIP() << "this system refuses to remount the tmpfs read-only";
}

TEST_F(WriteAheadLogTest, WorkThatOnlyReadsHoldsNoWriterBack)
{
    addArticle(conn, "A1");
    jet::Transaction reading(jet::Transaction::Intent::Read);
    EXPECT_EQ(ids(conn), std::vector<std::string>{"A1"});
    // Another thread's work writes and commits while the reading work is still open. Work that
    // may write takes the write lock at its start, and this writer would wait for it in vain.
    std::thread writer([&] {
        jet::Transaction change;
        addArticle(conn, "A2");
        change.Commit();
    });
    writer.join();
    // The reading work keeps the rows it began with.
    EXPECT_EQ(ids(conn), std::vector<std::string>{"A1"});
    reading.Commit();
    EXPECT_EQ(ids(conn), (std::vector<std::string>{"A1", "A2"}));
}

} // namespace
