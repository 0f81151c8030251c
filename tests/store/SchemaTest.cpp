// SPDX-License-Identifier: MIT
// A new data file, its tables, and the access pattern around every operation.
#include "store/Schema.h"
#include "DataFolder.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The 15 bytes expected at offset 4 while the file is disguised; the length is given explicitly so
// the trailing zero bytes are included.
const QByteArray Disguised("Tavix Jet Dat\0\0", 15);

// Reports whether the engine accepts the password; any jet::Error counts as refusal.
bool opensWithPassword(const QString& path, const QString& password)
{
    try {
        jet::Connection c;
        c.Open(datafile::ConnectionString(path, password).toStdString());
        // Closes on success so the file is not held open for the next check.
        c.Close();
        return true;
    } catch (const jet::Error&) {
        return false;
    }
}

} // namespace

TEST(NewDataFile, HasThreeTablesThePasswordAndAnEmptySlot)
{
    DataFolder folder;
    folder.createDataFile();

    for (const char* table : {"Board", "Article", "Adjunct"})
        EXPECT_TRUE(TableExists(QString::fromLatin1(table))) << table;
    EXPECT_FALSE(TableExists(QStringLiteral("Nothing")));
    // The file opens only with the engine password and not with none.
    EXPECT_TRUE(opensWithPassword(folder.dataFile(), datafile::JetPassword));
    EXPECT_FALSE(opensWithPassword(folder.dataFile(), QString()));
    // The password slot starts as 32 zero bytes.
    EXPECT_EQ(folder.bytes(datafile::SlotOffset, 32), QByteArray(32, '\0'));
    // After creation the header is in its plain form.
    EXPECT_EQ(folder.bytes(4, 15), QByteArray("Standard Jet DB"));
    // The intermediate copies are gone once the file is made.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Scrivlet1.Dat"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Scrivlet2.Dat"))));
}

TEST(NewDataFile, ColumnsBehaveAsDeclared)
{
    DataFolder folder;
    folder.createDataFile();
    DataAccess access;
    {
        // Its own scope, so the write ends before the read.
        auto rs = access.Write(QStringLiteral("Select * FROM [Board]"));
        rs->AddNew();
        SetFieldText(*rs, "Class", QStringLiteral("诗歌"));
        rs->UpdateBatch();
    }
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
        ASSERT_FALSE(rs->Eof());
        // The counter gives the first row the ID 1.
        EXPECT_EQ(FieldInt(*rs, "ID"), 1);                          // Counter
        EXPECT_EQ(FieldInt(*rs, "Type"), 0);                        // DEFAULT 0
        EXPECT_EQ(FieldInt(*rs, "Num"), 0);                         // DEFAULT 0
        // A lower-case column name reaches the same column.
        EXPECT_EQ(FieldText(*rs, "class"), QStringLiteral("诗歌")); // names ignore case
    }
    auto article = access.Write(QStringLiteral("Select * FROM [Article]"));
    article->AddNew();
    SetFieldText(*article, "ID", QStringLiteral("2026121212000012"));
    SetFieldText(*article, "Content", QStringLiteral("正文"));
    // A 51-character title is over the Text(50) limit, and the error may come from either the set
    // or the update, so both are inside the block.
    EXPECT_THROW(
        {
            SetFieldText(*article, "Title", QString(51, QLatin1Char('x'))); // Text(50)
            article->UpdateBatch();
        },
        jet::Error);
}

TEST(NewDataFile, StaleCopiesFromAnInterruptedAttemptDoNotBlockIt)
{
    DataFolder folder;
    // Files left over from an interrupted attempt.
    for (const char* name : {"Scrivlet1.Dat", "Scrivlet2.Dat"}) {
        QFile f(folder.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left over");
    }
    // Creation still succeeds over them.
    folder.createDataFile();
    EXPECT_TRUE(TableExists(QStringLiteral("Adjunct")));
}

TEST(NewDataFile, FailureLeavesNoHalfMadeFile)
{
    DataFolder folder;
    // Points the application path at a folder that does not exist, so creation cannot write there.
    Global::setAppPath(folder.file(QStringLiteral("no/such/folder")));
    // The connection string is rebuilt for that path.
    Global::DbConnect = datafile::BuildDbConnect();
    EXPECT_FALSE(CreateNewDatabase(datafile::FileName, datafile::JetPassword));
    // No partial file is left behind.
    EXPECT_FALSE(QFile::exists(datafile::DataFilePath()));
}

// However early the making is cut short, what carries the data file's name is complete: the
// password on it and its three tables in it. Nothing else is left behind for good.
TEST(NewDataFile, KilledAtAnyMomentLeavesNoFileOrACompleteOne)
{
    // Times one full creation to spread the kill moments over it.
    QElapsedTimer clock;
    {
        DataFolder timed;
        clock.start();
        timed.createDataFile();
    }
    const qint64 fullUs = clock.nsecsElapsed() / 1000;
    // 15 trials are killed at evenly spaced moments; the last runs to its end.
    constexpr int Trials = 16;
    int complete = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        DataFolder folder;
        // The child creates the file and exits with 0 on success or 1 on failure.
        const pid_t child = ::fork();
        if (child == 0) {
            const bool made = CreateNewDatabase(datafile::FileName, datafile::JetPassword);
            ::_exit(made ? 0 : 1);
        }
        // From before the first file exists to about the last step; the last trial runs to its end.
        const bool last = trial == Trials - 1;
        // The delay is fullUs * trial / 14: trial 0 is killed at once, trial 7 at about half the
        // full time, and trial 14 at about the full time.
        if (!last) {
            ::usleep(useconds_t(fullUs * trial / (Trials - 2)));
            ::kill(child, SIGKILL);
        }
        // Reaps the child so its exit status can be read.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (last) {
            // The uninterrupted trial must finish successfully.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // Having no file at all is one of the two allowed outcomes.
        if (!QFile::exists(folder.dataFile()))
            continue;
        ++complete;
        // Any file that exists must already carry the password and hold all three tables.
        EXPECT_FALSE(opensWithPassword(folder.dataFile(), QString())) << trial;
        EXPECT_TRUE(opensWithPassword(folder.dataFile(), datafile::JetPassword)) << trial;
        SetFileHeader(folder.dataFile(), false);
        for (const char* table : {"Board", "Article", "Adjunct"})
            EXPECT_TRUE(TableExists(QString::fromLatin1(table))) << trial << table;
    }
    // At least one trial, the last at least, must have made the file.
    EXPECT_GT(complete, 0);
}

TEST(CreateTables, AddsAMissingTableAndKeepsTheOthersRows)
{
    DataFolder folder;
    // An older file: Board and Article only, one category in it.
    jet::Catalog::Create(datafile::ConnectionString(folder.dataFile(), QString()).toStdString());
    const QString plain = datafile::ConnectionString(folder.dataFile(), QString());
    // Statements go to the file without a password.
    Global::DbConnect = plain;
    // Only Board and Article are created, so Adjunct is missing.
    for (const QString* statement : {&schema::CreateBoard, &schema::CreateArticle})
        DataAccess::Open(*statement, jet::adUseClient, jet::adLockBatchOptimistic);
    {
        DataAccess access;
        auto rs = access.Write(QStringLiteral("Select * FROM [Board]"));
        rs->AddNew();
        SetFieldText(*rs, "Class", QStringLiteral("旧类别"));
        SetFieldInt(*rs, "Num", 7);
        rs->UpdateBatch();
    }
    SetFileHeader(folder.dataFile(), false);
    ASSERT_FALSE(TableExists(QStringLiteral("Adjunct")));
    // CreateTables adds the missing table.
    ASSERT_TRUE(CreateTables());
    EXPECT_TRUE(TableExists(QStringLiteral("Adjunct")));

    auto rs =
        DataAccess::Open(QStringLiteral("Select * FROM [Board]"), jet::adUseClient, jet::adLockReadOnly);
    // The old category row survives with its values.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(FieldText(*rs, "Class"), QStringLiteral("旧类别"));
    EXPECT_EQ(FieldInt(*rs, "Num"), 7);
}

TEST(CreateTables, AnswersFalseWhenTheFileCannotBeOpened)
{
    DataFolder folder;
    folder.createDataFile();
    SetFileHeader(folder.dataFile(), true); // disguised: the engine refuses it
    // Failure is reported through the return value.
    EXPECT_FALSE(CreateTables());
}

TEST(DataAccess, DisguisesAfterTheOutermostOperationEvenOnError)
{
    DataFolder folder;
    folder.createDataFile();
    SetFileHeader(folder.dataFile(), true);
    {
        // Opening the outermost operation restores the plain header.
        DataAccess outer;
        EXPECT_EQ(folder.bytes(4, 15), QByteArray("Standard Jet DB"));
        {
            DataAccess inner;
            // A nested operation that ends while the outer one is still open.
            inner.Read(QStringLiteral("Select * FROM [Board]"));
        }
        // The inner operation must not disguise the file under the outer one.
        EXPECT_EQ(folder.bytes(4, 15), QByteArray("Standard Jet DB"));
        // The outer operation still works after the inner one ends.
        EXPECT_NO_THROW(outer.Read(QStringLiteral("Select * FROM [Article]")));
    }
    // Once the outermost operation ends, the header is disguised again.
    EXPECT_EQ(folder.bytes(4, 15), Disguised);

    // The disguise is put back even when the operation raises.
    try {
        DataAccess access;
        access.Read(QStringLiteral("Select * FROM [NoSuchTable]"));
        FAIL() << "a bad statement must raise";
    } catch (const jet::Error&) {
    }
    EXPECT_EQ(folder.bytes(4, 15), Disguised);
}

// Each thread has its own unit of work: an operation on another thread is outermost there, so its
// failure takes its own changes back even while the window's thread has an operation open, and it
// neither commits nor ends that operation. The header stays restored until the last one ends.
TEST(DataAccess, EachThreadHasItsOwnUnitOfWork)
{
    DataFolder folder;
    folder.createDataFile();
    SetFileHeader(folder.dataFile(), true);
    // Counts Board rows in an operation of its own.
    auto boards = [] {
        DataAccess access;
        return access.Read(QStringLiteral("Select * FROM [Board]"))->RecordCount();
    };
    {
        DataAccess outer;
        // The main thread has one operation open.
        EXPECT_EQ(TransactionContext::current().depth(), 1);
        int workerDepthBefore = -1;
        int workerDepthAfter = -1;
        bool thrown = false;
        std::thread worker([&] {
            // The worker starts at depth 0 although the main thread has an operation open.
            workerDepthBefore = TransactionContext::current().depth();
            try {
                DataAccess access;
                auto rs = access.Write(QStringLiteral("Select * FROM [Board]"));
                rs->AddNew();
                SetFieldText(*rs, "Class", QStringLiteral("线程"));
                SetFieldInt(*rs, "Num", 0);
                rs->UpdateBatch();
                // Throws inside the DataAccess scope, so it is unwound as the outermost operation
                // on its thread and its write is taken back.
                throw std::runtime_error("the work fails after its write");
            } catch (const std::runtime_error&) {
                thrown = true;
            }
            workerDepthAfter = TransactionContext::current().depth();
        });
        worker.join();
        EXPECT_TRUE(thrown);
        EXPECT_EQ(workerDepthBefore, 0);
        EXPECT_EQ(workerDepthAfter, 0);
        EXPECT_EQ(TransactionContext::current().depth(), 1);
        // The header stays plain while the main thread's operation is still open.
        EXPECT_EQ(folder.bytes(4, 15), QByteArray("Standard Jet DB"));
        // The worker's row did not survive its failure.
        EXPECT_EQ(outer.Read(QStringLiteral("Select * FROM [Board]"))->RecordCount(), 0);
    }
    // With the last operation ended, the depth is 0 and the file is disguised again.
    EXPECT_EQ(TransactionContext::current().depth(), 0);
    EXPECT_EQ(folder.bytes(4, 15), Disguised);
    EXPECT_EQ(boards(), 0);
}
