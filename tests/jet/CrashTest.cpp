// SPDX-License-Identifier: MIT
// A process killed in the middle of a write or a compaction leaves files that open with
// every committed row.
#include "JetTestSupport.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace jettest;

namespace {

class CrashTest : public TempFolderTest
{
protected:
    // Runs work(i) for i = 0, 1, ... in a child, which reports each finished i through a
    // pipe; kills it with SIGKILL once `after` steps were reported (plus a short delay), and
    // returns the last reported step.
    int runAndKill(const std::function<void(int)>& work, int after, int delayUs)
    {
        const KillResult r = RunAndKill(work, after, delayUs);
        EXPECT_TRUE(r.killedBySignal) << "the child stopped on its own: " << r.status;
        return r.last;
    }
};

std::string body(int i)
{
    return std::string(30000 + i, char('a' + i % 26));
}

TEST_F(CrashTest, KilledDuringUpdateBatchKeepsCommittedRows)
{
    const std::string path = makeDataFile();
    const std::string conn = connect(path);
    int batches = 0; // committed so far
    for (int round = 0; round < 4; ++round) {
        const int last = runAndKill(
            [&](int i) {
                auto rs = open(conn, "Select * FROM [Article]", jet::adLockBatchOptimistic);
                for (int k = 0; k < 3; ++k) {
                    rs->AddNew();
                    rs->SetField("ID", std::to_string(batches + i) + "-" + std::to_string(k));
                    rs->SetField("Content", body(batches + i));
                }
                rs->UpdateBatch();
            },
            5 + 7 * round, 300 * round);
        ASSERT_GE(last, 0);
        // Every reported batch is there, whole; an unreported one is there whole or not at all.
        auto rs = open(conn, "Select * FROM [Article]");
        const long rows = rs->RecordCount();
        EXPECT_TRUE(rows == 3 * (batches + last + 1) || rows == 3 * (batches + last + 2))
            << rows << " rows, " << batches << " batches before, last reported " << last;
        for (int n = 0; !rs->Eof(); rs->MoveNext(), ++n) {
            const std::string id = rs->Fields("ID").toString();
            EXPECT_EQ(id, std::to_string(n / 3) + "-" + std::to_string(n % 3));
            EXPECT_EQ(rs->Fields("Content").toString(), body(n / 3)) << id;
        }
        batches = int(rows / 3);
    }
}

TEST_F(CrashTest, KilledDuringCompactionLeavesSourceAndNoPartialTarget)
{
    const std::string path = makeDataFile();
    const std::string conn = connect(path);
    {
        auto rs = open(conn, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        for (int i = 0; i < 200; ++i) {
            rs->AddNew();
            rs->SetField("ID", std::to_string(i));
            rs->SetField("Content", body(i));
        }
        rs->UpdateBatch();
    }
    for (int round = 0; round < 3; ++round) {
        const std::string prefix = "r" + std::to_string(round) + "-";
        runAndKill(
            [&](int i) { jet::JetEngine::CompactDatabase(conn, connect(file(prefix + std::to_string(i)))); },
            1 + round, 2000 * round);
    }
    EXPECT_EQ(open(conn, "Select * FROM [Article]")->RecordCount(), 200);
    // Targets that exist are complete; a compaction cut short leaves at most a hidden temporary file.
    int targets = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
        const std::string name = e.path().filename().string();
        if (name[0] != 'r')
            continue;
        ++targets;
        auto rs = open(connect(e.path().string()), "Select * FROM [Article] WHERE ID='199'");
        EXPECT_EQ(rs->Fields("Content").toString(), body(199)) << name;
        EXPECT_EQ(open(connect(e.path().string()), "Select * FROM [Article]")->RecordCount(), 200) << name;
    }
    EXPECT_GE(targets, 6);
}

} // namespace
