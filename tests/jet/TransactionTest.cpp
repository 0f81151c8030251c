// SPDX-License-Identifier: MIT
// Work spread over several recordsets and statements commits as one unit or not at all.
#include "JetTestSupport.h"

using namespace jettest;

namespace {

class TransactionTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        conn = connect(makeDataFile());
        auto rs = open(conn, "Select * FROM [Board]", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("Class", "A");
        rs->UpdateBatch();
    }

    // An article row, then the counter of its category: two operations, as the program does them.
    void addArticle(const std::string& id)
    {
        auto rs = open(conn, "Select * FROM [Article] WHERE ID='" + id + "'", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("ID", id);
        rs->SetField("BoardID", 1);
        rs->SetField("Content", "x");
        rs->UpdateBatch();
        run(conn, "Update [Board] Set Num=Num+1 WHERE ID=1");
    }

    long articles() { return open(conn, "Select * FROM [Article]")->RecordCount(); }
    std::string counter() { return open(conn, "Select * FROM [Board] WHERE ID=1")->Fields("Num").toString(); }

    std::string conn;
};

TEST_F(TransactionTest, CommitStoresEveryPartAndRollbackNone)
{
    {
        jet::Transaction work;
        addArticle("1");
        // Reads inside the work see its own changes.
        EXPECT_EQ(articles(), 1);
        EXPECT_EQ(counter(), "1");
        work.Commit();
    }
    EXPECT_EQ(articles(), 1);
    EXPECT_EQ(counter(), "1");

    for (bool explicitRollback : {true, false}) {
        jet::Transaction work;
        addArticle(explicitRollback ? "2" : "3");
        if (explicitRollback)
            work.Rollback();
        // leaving the scope without Commit takes the work back as well
    }
    EXPECT_EQ(articles(), 1);
    EXPECT_EQ(counter(), "1");
}

TEST_F(TransactionTest, AFailedBatchInsideLeavesTheEarlierPartsOfTheWork)
{
    jet::Transaction work;
    addArticle("1");
    // A duplicate key fails its own batch only; the work goes on and can still commit.
    EXPECT_THROW(addArticle("1"), jet::Error);
    addArticle("2");
    work.Commit();
    EXPECT_EQ(articles(), 2);
    EXPECT_EQ(counter(), "2");
}

TEST_F(TransactionTest, OnlyOneAtATimeAndStatementsAreTraced)
{
    std::vector<std::string> seen;
    jet::SetStatementHook([&](const std::string& s) { seen.push_back(s); });
    {
        jet::Transaction work;
        EXPECT_THROW(jet::Transaction(), jet::Error);
        addArticle("1");
        work.Commit();
        EXPECT_THROW(work.Commit(), jet::Error);
    }
    jet::SetStatementHook({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "Update [Board] Set Num=Num+1 WHERE ID=1");
    // A new unit of work can start once the last one ended.
    jet::Transaction next;
    next.Commit();
}

TEST_F(TransactionTest, ReadingWorkRefusesWritesAndTheConnectionWritesAgainAfterIt)
{
    addArticle("1");
    {
        jet::Transaction reading(jet::Transaction::Intent::Read);
        EXPECT_EQ(articles(), 1);
        // A write refused before it reaches the file: neither the row nor the counter changes.
        EXPECT_THROW(addArticle("2"), jet::Error);
        EXPECT_THROW(run(conn, "Update [Board] Set Num=Num+1 WHERE ID=1"), jet::Error);
        reading.Commit();
    }
    EXPECT_EQ(articles(), 1);
    EXPECT_EQ(counter(), "1");
    // The same kept connection writes again in the next work that may change the file.
    jet::Transaction change;
    addArticle("4");
    change.Commit();
    EXPECT_EQ(articles(), 2);
}

} // namespace
