// SPDX-License-Identifier: MIT
// A process killed at any moment of a backup, a compaction or a restore leaves a data file that
// opens with every article of one whole state, and nothing that stands in the way of the next run.
#include "StoreFixture.h"

#include "lib/ScrivletLib.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/Restore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;

namespace {

class CrashReplaceTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        addArticles(QStringLiteral("a"), 2500);
        digest = Global::Lib().MD5(QStringLiteral("pw"));
        Global::StoredPwdDigest = digest;
        ASSERT_TRUE(WritePasswordSlot(data, digest));
        ASSERT_TRUE(backup::EnsureBackupFolder());
        all = articleIds(data, datafile::JetPassword);
        ASSERT_EQ(all.size(), 2500);
    }

    // How long the work takes when nothing stops it.
    static qint64 durationUs(const std::function<void()>& work)
    {
        QElapsedTimer t;
        t.start();
        work();
        return t.nsecsElapsed() / 1000;
    }

    // Starts the work in a child process and kills it after `delayUs`.
    static void killDuring(const std::function<void()>& work, qint64 delayUs)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            work();
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(delayUs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    // What the next start does with what was left.
    void cleanUpAsAtStart()
    {
        filereplace::RemoveLeftovers(Global::AppPath());
        filereplace::RemoveLeftovers(backup::BackupFolder());
        EXPECT_TRUE(filesStartingWith(folder.path(), QStringLiteral(".")).isEmpty())
            << filesStartingWith(folder.path(), QStringLiteral(".")).join(u' ').toStdString();
        EXPECT_TRUE(filesStartingWith(backup::BackupFolder(), QStringLiteral(".")).isEmpty())
            << filesStartingWith(backup::BackupFolder(), QStringLiteral(".")).join(u' ').toStdString();
    }

    static QList<qint64> momentsWithin(qint64 us)
    {
        QList<qint64> moments;
        for (double share : {0.02, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1.1})
            moments << qint64(double(us) * share);
        return moments;
    }

    void clearBackups()
    {
        for (const QString& name : QDir(backup::BackupFolder()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(backup::BackupFolder() + QLatin1Char('/') + name);
    }

    QString digest;
    QStringList all;
};

TEST_F(CrashReplaceTest, KilledDuringBackup)
{
    const auto work = [this] {
        QString name;
        BackupDatabase(data, datafile::JetPassword, QString(), name);
    };
    const qint64 us = durationUs(work);
    for (qint64 moment : momentsWithin(us)) {
        SCOPED_TRACE(moment);
        clearBackups();
        killDuring(work, moment);
        cleanUpAsAtStart();
        EXPECT_EQ(articleIds(data, datafile::JetPassword), all);
        // A backup that exists is whole.
        for (const QString& name : filesStartingWith(backup::BackupFolder(), QStringLiteral("Bak")))
            EXPECT_EQ(articleIds(backup::BackupFolder() + QLatin1Char('/') + name, QString()), all)
                << name.toStdString();
    }
}

TEST_F(CrashReplaceTest, KilledDuringCompaction)
{
    const auto work = [this] {
        SetFileHeader(data, false);
        Global::Lib().CompactDB(data, datafile::JetPassword);
    };
    const qint64 us = durationUs(work);
    for (qint64 moment : momentsWithin(us)) {
        SCOPED_TRACE(moment);
        killDuring(work, moment);
        cleanUpAsAtStart();
        EXPECT_EQ(articleIds(data, datafile::JetPassword), all);
        // The access password survives whichever file is in place.
        EXPECT_EQ(DigestFromSlot(ReadPasswordSlot(data)), digest);
    }
}

TEST_F(CrashReplaceTest, KilledDuringRestore)
{
    const SteppingClock clock; // each backup in a second of its own
    QString name;
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), name));
    const QString plainBackup = backup::BackupFolder() + QLatin1Char('/') + name;
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QStringLiteral("bk"), name));
    const QString protectedBackup = backup::BackupFolder() + QLatin1Char('/') + name;
    // The data file now differs from both backups.
    addArticles(QStringLiteral("b"), 300);
    const QStringList current = articleIds(data, datafile::JetPassword);
    const QByteArray currentBytes = fileBytes(data);

    struct
    {
        const char* name;
        QString file, password;
    } const cases[] = {{"plain backup", plainBackup, QString()},
                       {"protected backup", protectedBackup, QStringLiteral("bk")}};
    for (const auto& c : cases) {
        const auto work = [&] {
            QString kept, error;
            RestoreDataFile(c.file, c.password, digest, kept, nullptr, &error);
        };
        const qint64 us = durationUs(work);
        for (qint64 moment : momentsWithin(us)) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(moment));
            writeFile(data, currentBytes);
            killDuring(work, moment);
            cleanUpAsAtStart();
            const QStringList ids = articleIds(data, datafile::JetPassword);
            EXPECT_TRUE(ids == current || ids == all) << ids.size() << " articles";
            EXPECT_EQ(DigestFromSlot(ReadPasswordSlot(data)), digest);
        }
    }
}

} // namespace
