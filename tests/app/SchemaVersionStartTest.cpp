// SPDX-License-Identifier: MIT
// The version check seen by the user: a data file or a backup from a newer program is refused
// with the reason and left as it is; an older backup is brought up to date once restored.
#include "../store/StoreFixture.h"
#include "FileBytes.h"
#include "app/mainwindow/DataCommands.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "platform/ui/MsgBox.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/SchemaVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace storetest;

namespace {

class SchemaVersionStartTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        shutdown::reset();
        msgbox::takeShown();
    }
};

} // namespace

TEST_F(SchemaVersionStartTest, StartUpgradesAnOlderFileAndRefusesANewerOne)
{
    makeFileWithoutVersion(data);
    ASSERT_EQ(schemaVersionOf(data), 0);
    FrmMain* main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(schemaVersionOf(data), schema::CurrentVersion);
    delete main;
    shutdown::reset();

    stampSchemaVersion(schema::CurrentVersion + 1);
    const QByteArray before = fileBytes(data);
    EXPECT_EQ(StartMainWindow(), nullptr);
    const auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, schema::TooNewText(schema::CurrentVersion + 1));
    EXPECT_EQ(fileBytes(data), before);
}

TEST_F(SchemaVersionStartTest, RestoreRefusesANewerBackupAndUpgradesAnOlderOne)
{
    const SteppingClock clock; // each backup in a second of its own
    makeFileWithoutVersion(data);
    addArticles(QStringLiteral("v"), 2);
    ASSERT_TRUE(backup::EnsureBackupFolder());
    QString older;
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), older));
    schema::UpgradeDataFile();
    stampSchemaVersion(schema::CurrentVersion + 3);
    QString newer;
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), newer));
    stampSchemaVersion(schema::CurrentVersion);

    FrmMain* main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    QCoreApplication::processEvents(); // the start is through, as before any command of the user
    msgbox::takeShown();
    const QByteArray before = fileBytes(data);
    main->dataCommands()->RestoreFrom(backup::BackupFolder() + QLatin1Char('/') + newer);
    auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(schema::TooNewText(schema::CurrentVersion + 3)));
    EXPECT_EQ(fileBytes(data), before);

    msgbox::setNextAnswer(msgbox::Yes);
    main->dataCommands()->RestoreFrom(backup::BackupFolder() + QLatin1Char('/') + older);
    shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("数据恢复成功！")));
    EXPECT_EQ(schemaVersionOf(data), schema::CurrentVersion);
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 2);
    delete main;
}
