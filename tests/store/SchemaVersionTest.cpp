// SPDX-License-Identifier: MIT
// The program's own version table: made once, kept through backup and compaction, and a file
// from a newer program left exactly as it is.
#include "store/SchemaVersion.h"
#include "StoreFixture.h"
#include "platform/jet/Jet.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Restore.h"
#include "store/Schema.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

using SchemaVersionTest = StoreTest;

} // namespace

// The fixture's SetUp makes a fresh data file through CreateNewDatabase, so it must already read
// at the current version and the upgrade must find nothing to do.
TEST_F(SchemaVersionTest, ANewFileIsMadeAtTheCurrentVersion)
{
    EXPECT_EQ(schemaVersionOf(data), schema::CurrentVersion);
    EXPECT_EQ(schema::UpgradeDataFile().outcome, schema::Upgrade::UpToDate);
}

TEST_F(SchemaVersionTest, AFileWithoutTheTableIsUpgradedOnceAndKeepsItsArticles)
{
    // The file is replaced by one holding only the three tables before articles are added, so the
    // upgrade has rows it must keep; such a file reads as version 0.
    makeFileWithoutVersion(data);
    addArticles(QStringLiteral("a"), 5);
    EXPECT_EQ(schemaVersionOf(data), 0);

    // fileVersion reports the version found before the upgrade, 0 here, while the file itself then
    // reads CurrentVersion.
    const schema::UpgradeResult first = schema::UpgradeDataFile();
    EXPECT_EQ(first.outcome, schema::Upgrade::Upgraded);
    EXPECT_EQ(first.fileVersion, 0);
    EXPECT_EQ(schemaVersionOf(data), schema::CurrentVersion);
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 5);

    // A second call on the same file finds the table and reports UpToDate, so the upgrade runs
    // only once.
    const schema::UpgradeResult again = schema::UpgradeDataFile();
    EXPECT_EQ(again.outcome, schema::Upgrade::UpToDate);
    EXPECT_EQ(again.fileVersion, schema::CurrentVersion);
    EXPECT_EQ(schemaVersionOf(data), schema::CurrentVersion);
}

TEST_F(SchemaVersionTest, AFileFromANewerProgramIsReportedAndLeftByteForByte)
{
    stampSchemaVersion(schema::CurrentVersion + 5);
    // The whole file is captured after the stamp, so any write by UpgradeDataFile would show as a
    // difference in bytes.
    const QByteArray before = fileBytes(data);

    const schema::UpgradeResult result = schema::UpgradeDataFile();
    EXPECT_EQ(result.outcome, schema::Upgrade::TooNew);
    EXPECT_EQ(result.fileVersion, schema::CurrentVersion + 5);
    EXPECT_EQ(fileBytes(data), before);
    EXPECT_TRUE(schema::TooNewText(result.fileVersion).contains(QString::number(schema::CurrentVersion + 5)));
}

TEST_F(SchemaVersionTest, TheVersionTravelsWithBackupsAndDoesNotStopTheirRestore)
{
    addArticles(QStringLiteral("b"), 3);
    ASSERT_TRUE(backup::EnsureBackupFolder());
    const SteppingClock clock; // each backup in a second of its own
    // Each pass makes one backup with no backup password and one with a non-ASCII password, so
    // both kinds of backup are checked.
    for (const QString& password : {QString(), QStringLiteral("备份密码")}) {
        QString name;
        ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, password, name));
        const QString file = backup::BackupFolder() + QLatin1Char('/') + name;
        // The backup check knows only the three tables; the fourth is no reason to refuse.
        EXPECT_EQ(CheckRestoreSource(file, password).state, SourceState::Usable);
        // BackupVersion reads the table from the backup file itself, opened with the password it
        // was made with.
        EXPECT_EQ(schema::BackupVersion(file, password), schema::CurrentVersion);
    }
    // A backup that does not exist reads as version 0, the same number as a file without the
    // table.
    EXPECT_EQ(schema::BackupVersion(folder.file(QStringLiteral("missing.mdb")), QString()), 0);
}
