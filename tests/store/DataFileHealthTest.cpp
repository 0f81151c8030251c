// SPDX-License-Identifier: MIT
// Damage found by the background check, leftovers of interrupted work, the folder held by one
// process, and the reason given when the data file can not be written.
#include "store/DataFileHealth.h"
#include "DataFolder.h"
#include "FileBytes.h"
#include "HoldingProcess.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include "platform/jet/OffsetVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <sqlite3.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

void addArticles(int count)
{
    DataAccess access;
    auto rs = access.Write(QStringLiteral("Select * FROM [Article]"));
    for (int i = 0; i < count; ++i) {
        rs->AddNew();
        SetFieldText(*rs, "ID", QStringLiteral("2024%1").arg(i, 12, 10, QLatin1Char('0')));
        SetFieldText(*rs, "Title", QStringLiteral("t%1").arg(i));
        SetFieldText(*rs, "Content", QString(3000, QLatin1Char('a' + i % 26)));
    }
    rs->UpdateBatch();
}

// Flips one byte of the database image (after the 4096 bytes of page 0).
void flipImageByte(const QString& path, qint64 imageOffset)
{
    ASSERT_TRUE(flipByte(path, 4096 + imageOffset));
}

} // namespace

TEST(DataFileCheck, SoundFileInEitherHeaderStatePasses)
{
    DataFolder folder;
    folder.createDataFile();
    addArticles(50);
    QString reason = QStringLiteral("unset");
    EXPECT_TRUE(DataFileIsSound(&reason)) << reason.toStdString(); // disguised at rest
    EXPECT_TRUE(reason.isEmpty());
    SetFileHeader(folder.dataFile(), false);
    EXPECT_TRUE(DataFileIsSound());
}

TEST(DataFileCheck, DamageThatStillOpensIsFound)
{
    DataFolder folder;
    folder.createDataFile();
    addArticles(200);
    const qint64 size = QFile(folder.dataFile()).size() - 4096;
    const struct
    {
        const char* name;
        std::function<void(const QString&)> damage;
    } cases[] = {
        // Page 2 onwards holds the tables' b-tree pages; a byte in a page header breaks the tree.
        {"flipped byte in a tree page", [](const QString& p) { flipImageByte(p, 4096 * 3 + 3); }},
        {"flipped bytes across the file",
         [size](const QString& p) {
             for (qint64 at = 4096; at < size; at += 4096 * 7)
                 flipImageByte(p, at + 5);
         }},
        {"cut-off file", [size](const QString& p) { QFile::resize(p, 4096 + size / 2); }},
    };
    const QByteArray sound = fileBytes(folder.dataFile());
    for (const auto& c : cases) {
        QFile::remove(folder.dataFile());
        ASSERT_TRUE(writeFileBytes(folder.dataFile(), sound));
        c.damage(folder.dataFile());
        QString reason;
        EXPECT_FALSE(DataFileIsSound(&reason)) << c.name;
        EXPECT_FALSE(reason.isEmpty()) << c.name;
    }
}

// With the rollback journal a save can not commit while the check reads; the background check
// gives way to it instead of making it wait, and runs again later.
TEST(DataFileCheck, BackgroundCheckGivesWayToAWriterOfTheRollbackJournal)
{
    struct RollbackMeanwhile
    {
        RollbackMeanwhile() { jet::KeptFiles::SetJournalMode(jet::JournalMode::Rollback); }
        ~RollbackMeanwhile() { jet::KeptFiles::SetJournalMode(jet::JournalMode::WalNormal); }
    } rollback;
    DataFolder folder;
    folder.createDataFile();
    addArticles(300);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.dataFile()).constData(), &writer,
                              SQLITE_OPEN_READWRITE, jet::detail::offsetVfsName()),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString reason;
    EXPECT_EQ(CheckDataFileGivingWay(&reason), DataFileCheck::GaveWay);
    // Asked for a definite answer, as before a backup, it reads on.
    EXPECT_TRUE(DataFileIsSound(&reason)) << reason.toStdString();
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(CheckDataFileGivingWay(&reason), DataFileCheck::Sound) << reason.toStdString();
}

// With the write-ahead log the check holds no writer up: it reads on beside a writer's open
// transaction, and the writer commits afterwards all the same.
TEST(DataFileCheck, WithTheLogTheCheckAndAWriterWorkSideBySide)
{
    DataFolder folder;
    folder.createDataFile();
    addArticles(300);
    ASSERT_TRUE(QFileInfo::exists(folder.dataFile() + QStringLiteral("-wal")));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.dataFile()).constData(), &writer,
                              SQLITE_OPEN_READWRITE, jet::detail::offsetVfsName()),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE Board SET Num=Num", nullptr, nullptr, nullptr),
              SQLITE_OK);
    QString reason;
    EXPECT_EQ(CheckDataFileGivingWay(&reason), DataFileCheck::Sound) << reason.toStdString();
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
}

// A command that copies or replaces the file settles it first, which the background check would
// prevent by holding the file open: while the file is settled the check gives way at once, and a
// check under way when the settle begins gives way to it instead of making it fail.
TEST(DataFileCheck, TheBackgroundCheckGivesWayToASettledFile)
{
    DataFolder folder;
    folder.createDataFile();
    addArticles(3000);
    const QString path = folder.dataFile();
    QString reason;
    {
        QString error;
        EXPECT_TRUE(WithSettledFile(
            path,
            [&] {
                EXPECT_EQ(CheckDataFileGivingWay(&reason), DataFileCheck::GaveWay);
                // The command's own check reads on.
                EXPECT_TRUE(DataFileIsSound(&reason)) << reason.toStdString();
                return true;
            },
            &error))
            << error.toStdString();
    }
    for (int round = 0; round < 5; ++round) {
        DataFileCheck background = DataFileCheck::Damaged;
        std::thread check([&] { background = CheckDataFileGivingWay(nullptr); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * round));
        QString error;
        EXPECT_TRUE(WithSettledFile(
            path, [] { return true; }, &error))
            << round << ": " << error.toStdString();
        check.join();
        EXPECT_NE(background, DataFileCheck::Damaged) << round;
    }
    EXPECT_EQ(CheckDataFileGivingWay(&reason), DataFileCheck::Sound) << reason.toStdString();
}

TEST(DataFileCheck, MissingFileIsNotSound)
{
    DataFolder folder;
    QString reason;
    EXPECT_FALSE(DataFileIsSound(&reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(Leftovers, CopiesAndTemporaryFilesOfEndedProcessesGoOthersStay)
{
    DataFolder folder;
    folder.createDataFile();
    const QString ended = QStringLiteral("2147483646");
    const QString mine = QString::number(::getpid());
    const QStringList gone = {QStringLiteral("Scrivlet1.Dat"),
                              QStringLiteral("Scrivlet2.Dat"),
                              QStringLiteral("Scrivlet1.Dat-journal"),
                              QStringLiteral(".jet-") + ended + QStringLiteral("-00000000000000ab.tmp"),
                              QStringLiteral(".jet-") + ended +
                                  QStringLiteral("-00000000000000ab.tmp-journal"),
                              QStringLiteral(".ini-") + ended + QStringLiteral("-1f.tmp")};
    const QStringList kept = {QStringLiteral(".jet-") + mine + QStringLiteral("-00000000000000cd.tmp"),
                              QStringLiteral(".ini-") + mine + QStringLiteral("-2e.tmp"),
                              QStringLiteral("Notes.txt"), QStringLiteral("Scrivlet.Dat-journal")};
    for (const QString& name : gone + kept) {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left");
    }
    const QByteArray data = fileBytes(folder.dataFile());
    RemoveLeftovers(folder.path());
    for (const QString& name : gone)
        EXPECT_FALSE(QFile::exists(folder.file(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(folder.file(name))) << name.toStdString();
    EXPECT_EQ(fileBytes(folder.dataFile()), data);
}

TEST(DataFolderHold, HeldInTheProgramRefusedWhileAnotherProcessHoldsIt)
{
    DataFolder folder;
    {
        DataFolderHold hold;
        EXPECT_TRUE(hold.held());
        DataFolderHold again;
        EXPECT_TRUE(again.held());
    }
    HoldingProcess other([](const HoldingProcess::Report& report) {
        DataFolderHold hold;
        report(hold.held());
    });
    EXPECT_TRUE(other.held());
    DataFolderHold refused;
    EXPECT_FALSE(refused.held());
}

TEST(ReadOnly, TheReasonNamesTheFileOrTheFolder)
{
    DataFolder folder;
    folder.createDataFile();
    EXPECT_EQ(DataFileWriteProblem(), QString());
    if (::geteuid() == 0) {
        // Permissions do not bind root; a read-only mount does.
        const QByteArray path = QFile::encodeName(folder.path());
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "running as root without the right to mount a read-only folder";
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0) {
            ::umount(path.constData());
            GTEST_SKIP() << "running as root without the right to mount a read-only folder";
        }
        const QString problem = DataFileWriteProblem();
        ::umount(QFile::encodeName(folder.path()).constData());
        EXPECT_TRUE(problem.contains(QStringLiteral("只读"))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(folder.dataFile()))) << problem.toStdString();
        return;
    }
    QFile::setPermissions(folder.dataFile(), QFile::ReadOwner);
    QString problem = DataFileWriteProblem();
    EXPECT_TRUE(problem.contains(QStringLiteral("数据文件是只读的"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(folder.dataFile())) << problem.toStdString();
    QFile::setPermissions(folder.dataFile(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    problem = DataFileWriteProblem();
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(problem.contains(QStringLiteral("文件夹是只读的"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(folder.path())) << problem.toStdString();
}
