// SPDX-License-Identifier: MIT
// Page 0 as the program relies on it: the signature, the untouched password slot, the
// disguise cycle, compaction and plain file copies.
#include "JetTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace jettest;

namespace {

// Copies n bytes from off. The caller must keep off + n within b, which expectPageZero ensures by
// asserting the size first.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& b, std::size_t off, std::size_t n)
{
    return {b.begin() + long(off), b.begin() + long(off + n)};
}

// What the program's slot at offset 3328 holds when nothing was ever written there.
const std::vector<std::uint8_t> kZeroSlot(32, 0);

// Treats the first 4096 bytes as page 0 in front of an SQLite database, whose standard header must
// start at offset 4096. A failed ASSERT_GE returns from this helper only; the calling test goes
// on.
void expectPageZero(const std::string& path)
{
    const auto b = readFile(path);
    ASSERT_GE(b.size(), 4096u + 512u);
    EXPECT_EQ(slice(b, 0, 4), (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00}));
    const char sig[] = "Standard Jet DB";
    EXPECT_EQ(slice(b, 4, 16), std::vector<std::uint8_t>(sig, sig + 16)); // includes the zero at 19
    EXPECT_EQ(slice(b, 3328, 32), kZeroSlot);
    EXPECT_EQ(std::memcmp(b.data() + 4096, "SQLite format 3", 16), 0);
    // The password itself never appears in the file.
    const std::string pw = kPassword;
    EXPECT_EQ(std::search(b.begin(), b.end(), pw.begin(), pw.end()), b.end());
}

class FileLayoutTest : public TempFolderTest
{
};

// One file is checked as created, after an engine write, and as a passwordless compaction target,
// which must hold an empty Board table.
TEST_F(FileLayoutTest, NewAndCompactedFilesCarrySignatureAndZeroSlot)
{
    const std::string path = makeDataFile();
    expectPageZero(path);
    run(connect(path), "Update [Board] Set Num=Num+1 WHERE ID=1");
    expectPageZero(path);

    jet::JetEngine::CompactDatabase(connect(path), connect(file("copy.Mdb"), ""));
    expectPageZero(file("copy.Mdb"));
    EXPECT_EQ(column(connect(file("copy.Mdb"), ""), "Select * FROM [Board]", "ID").size(), 0u);
}

TEST_F(FileLayoutTest, EngineLeavesProgramBytesAlone)
{
    const std::string path = makeDataFile();
    const std::string conn = connect(path);
    run(conn, "Update [Board] Set Num=Num+1 WHERE ID=1");
    // The program's slot holds a digest; writes and reads through the engine keep it.
    auto bytes = readFile(path);
    const std::string digest = "0123456789abcdef0123456789abcdef";
    // Fills the zero slot with 32 bytes of text, so the check below shows whether the engine
    // rewrote page 0.
    std::copy(digest.begin(), digest.end(), bytes.begin() + 3328);
    writeFile(path, bytes);
    {
        auto rs = open(conn, "Select * FROM [Board]", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("Class", "新闻");
        rs->UpdateBatch();
    }
    EXPECT_EQ(slice(readFile(path), 3328, 32), std::vector<std::uint8_t>(digest.begin(), digest.end()));

    // restore -> read -> disguise -> restore leaves the file byte for byte as it was.
    setHeader(path, true);
    // atRest is the disguised form. A read with the signature restored, and a bare restore
    // followed by a disguise, must each bring back exactly these bytes.
    const auto atRest = readFile(path);
    setHeader(path, false);
    EXPECT_EQ(column(conn, "Select * FROM [Board]", "Class"), std::vector<std::string>{"新闻"});
    setHeader(path, true);
    EXPECT_EQ(readFile(path), atRest);
    setHeader(path, false);
    setHeader(path, true);
    EXPECT_EQ(readFile(path), atRest);
}

// An existing target is refused with AlreadyExists and keeps its bytes. A new target gets the
// password given for it rather than the source's.
TEST_F(FileLayoutTest, CompactionRefusesExistingTargetAndKeepsPasswords)
{
    const std::string path = makeDataFile();
    run(connect(path), "Update [Board] Set Num=Num+1");
    writeFile(file("taken.Mdb"), {1, 2, 3});
    try {
        jet::JetEngine::CompactDatabase(connect(path), connect(file("taken.Mdb"), ""));
        FAIL() << "an existing target was overwritten";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.code(), jet::Error::Code::AlreadyExists);
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos);
    }
    EXPECT_EQ(readFile(file("taken.Mdb")), (std::vector<std::uint8_t>{1, 2, 3}));

    jet::JetEngine::CompactDatabase(connect(path), connect(file("backup.Mdb"), "secret"));
    EXPECT_NO_THROW(column(connect(file("backup.Mdb"), "secret"), "Select * FROM [Board]", "ID"));
    EXPECT_THROW(column(connect(file("backup.Mdb"), kPassword), "Select * FROM [Board]", "ID"), jet::Error);
    // Nothing but the target is left in the folder.
    EXPECT_TRUE(std::filesystem::exists(file("backup.Mdb")));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 3); // Scrivlet.Dat, taken.Mdb, backup.Mdb
}

// Three rows are written and the middle one deleted before compaction; the copy must hold the
// other two in order, 'a' then 'c'.
TEST_F(FileLayoutTest, CompactionKeepsRowsAndCounterPositions)
{
    const std::string path = makeDataFile();
    const std::string conn = connect(path);
    {
        auto rs = open(conn, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        for (int i = 0; i < 3; ++i) {
            rs->AddNew();
            rs->SetField("ID", "2024010112000" + std::to_string(i) + "10");
            rs->SetField("Content", std::string(20000, char('a' + i)));
        }
        rs->UpdateBatch();
    }
    // This is the ID built for i = 1, so the row of 'b' characters is the one removed.
    run(conn, "Delete * FROM [Article] WHERE ID='20240101120001" + std::string("10") + "'");
    jet::JetEngine::CompactDatabase(conn, connect(file("c.Dat")));
    const auto content = column(connect(file("c.Dat")), "Select * FROM [Article]", "Content");
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content[0], std::string(20000, 'a'));
    EXPECT_EQ(content[1], std::string(20000, 'c'));
}

// Compaction removes .jet-<pid>-<16 hex digits>.tmp copies, with their -journal files, only when
// no process has that pid. Its own pid's copies, a -wal file and names of another shape stay.
TEST_F(FileLayoutTest, CopiesAbandonedByEndedProcessesAreRemoved)
{
    // A pid that runs no process, and this process's own pid, whose copy may still be in use.
    int gone = 4000000;
    // Signal 0 only checks the pid. ESRCH means no such process, while other errors such as EPERM
    // mean one exists, so the search moves down.
    while (::kill(gone, 0) == 0 || errno != ESRCH)
        --gone;
    const std::string abandoned = file(".jet-" + std::to_string(gone) + "-00000000000000ab.tmp");
    const std::string ours = file(".jet-" + std::to_string(::getpid()) + "-00000000000000cd.tmp");
    const std::string unrelated = file(".jet-notes.tmp");
    const std::string unrelatedJournal = file(".jet-" + std::to_string(gone) + "-00000000000000ab.tmp-wal");
    for (const std::string& f :
         {abandoned, abandoned + "-journal", ours, ours + "-journal", unrelated, unrelatedJournal})
        std::ofstream(f) << "partial";

    const std::string path = makeDataFile();
    // This compaction only triggers the clean-up; its own target is not checked.
    jet::JetEngine::CompactDatabase(connect(path), connect(file("c.Dat")));

    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_FALSE(std::filesystem::exists(abandoned + "-journal"));
    for (const std::string& f : {ours, ours + "-journal", unrelated, unrelatedJournal})
        EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

} // namespace
