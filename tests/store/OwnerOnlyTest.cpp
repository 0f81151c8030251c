// SPDX-License-Identifier: MIT
// The files of the collection are readable by their owner only: what the program creates, and
// what an older version left readable by everyone once the program has started.
#include "OtherUser.h"
#include "StoreFixture.h"

#include "lib/ScrivletLib.h"
#include "platform/report/SafeFile.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

using namespace storetest;

namespace {

int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class OwnerOnlyTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The program folder of a checkout: others may look into it.
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    }

    QString config() const { return folder.file(QStringLiteral("Config.ini")); }
};

TEST_F(OwnerOnlyTest, WhatTheProgramCreatesIsItsOwnersOnly)
{
    // Another account could read a file the program did not narrow: the reads below mean something.
    const QString open = folder.file(QStringLiteral("open.txt"));
    writeFile(open, "open");
    ::chmod(QFile::encodeName(open).constData(), 0644);
    {
        QString why;
        if (const std::optional<bool> read = NobodyCanRead(open, &why)) {
            EXPECT_TRUE(*read);
        }
    }
    // The data file, and the log and shared-memory index that a write opens beside it.
    QStringList files{data};
    {
        DataAccess access;
        access.Execute(QStringLiteral("UPDATE [Board] SET [Num]=0 WHERE [ID]=0"));
        QStringList companions;
        for (const char* suffix : {"-wal", "-shm"})
            if (QFileInfo::exists(data + QLatin1String(suffix)))
                companions << data + QLatin1String(suffix);
        ASSERT_EQ(companions.size(), 2) << "the data file has no write-ahead log here";
        for (const QString& f : companions) {
            EXPECT_EQ(modeOf(f), 0600) << f.toStdString();
            QString why;
            if (const std::optional<bool> read = NobodyCanRead(f, &why)) {
                EXPECT_FALSE(*read) << f.toStdString();
            }
        }
    }
    // A backup and its folder, a kept copy, a compacted data file.
    ASSERT_TRUE(backup::EnsureBackupFolder());
    EXPECT_EQ(modeOf(backup::BackupFolder()), 0700);
    QString name, error;
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), name));
    files << backup::BackupFolder() + QLatin1Char('/') + name;
    QThread::sleep(1);
    ASSERT_TRUE(KeepAsBackup(data, name, nullptr, &error)) << error.toStdString();
    files << backup::BackupFolder() + QLatin1Char('/') + name;
    SetFileHeader(data, false);
    ASSERT_TRUE(Global::Lib().CompactDB(data, datafile::JetPassword));
    SetFileHeader(data, true);
    // The settings, and a new file written by the export's writer.
    ASSERT_TRUE(Global::Lib().WriteIni(QStringLiteral("Config"), QStringLiteral("GridLines"),
                                       QStringLiteral("True"), config()));
    files << config();
    const QString exported = folder.file(QStringLiteral("page.html"));
    ASSERT_TRUE(report::WriteFileSafely(
        exported, [](QIODevice& d) { return d.write("<html></html>") > 0; }, error));
    files << exported;
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(modeOf(f), 0600);
        QString why;
        if (const std::optional<bool> read = NobodyCanRead(f, &why)) {
            EXPECT_FALSE(*read);
        }
    }
    EXPECT_EQ(modeOf(data), 0600);
    // An export over a file that exists keeps that file's mode.
    ::chmod(QFile::encodeName(exported).constData(), 0644);
    ASSERT_TRUE(report::WriteFileSafely(
        exported, [](QIODevice& d) { return d.write("<html>2</html>") > 0; }, error));
    EXPECT_EQ(modeOf(exported), 0644);
    QString why;
    if (!NobodyCanRead(data, &why))
        GTEST_SKIP() << "modes checked; reading as another account left out: " << why.toStdString();
}

TEST_F(OwnerOnlyTest, AtStartFilesOthersCouldReadAreNarrowedAndNothingIsWidened)
{
    ASSERT_TRUE(backup::EnsureBackupFolder());
    QString name;
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), name));
    const QString bak = backup::BackupFolder() + QLatin1Char('/') + name;
    writeFile(config(), "[Config]\n");
    // As an older version left them, and one the user made stricter still.
    struct
    {
        QString path;
        int before, after;
    } const cases[] = {
        {data, 0644, 0600}, {config(), 0664, 0600},      {backup::BackupFolder(), 0755, 0700},
        {bak, 0640, 0600},  {folder.path(), 0755, 0755}, // the program folder itself stays as it is
    };
    for (const auto& c : cases)
        ::chmod(QFile::encodeName(c.path).constData(), mode_t(c.before));
    const QString strict = backup::BackupFolder() + QStringLiteral("/Bak20000101000000.Mdb");
    writeFile(strict, "old");
    ::chmod(QFile::encodeName(strict).constData(), 0400);

    owneronly::NarrowCollectionFiles(config());
    for (const auto& c : cases)
        EXPECT_EQ(modeOf(c.path), c.after) << c.path.toStdString();
    EXPECT_EQ(modeOf(strict), 0400);
    QString why;
    if (const std::optional<bool> read = NobodyCanRead(data, &why)) {
        EXPECT_FALSE(*read);
    }
}

} // namespace
