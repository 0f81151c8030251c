// SPDX-License-Identifier: MIT
// Backup, compaction, restore and options through the running main window.
#include "app/mainwindow/DataCommands.h"
#include "../store/StoreFixture.h"
#include "FileBytes.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/ArticleStore.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/DataFileHealth.h"
#include "store/FrmBakPwd.h"
#include "store/FrmOption.h"
#include "store/FrmRestorePwd.h"
#include "store/Global.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace storetest;

namespace {

class DataCommandsTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        shutdown::reset();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        // Messages shown during the start are discarded next, so each test counts only the boxes
        // its own commands show.
        QCoreApplication::processEvents(); // the start is through, as before any command of the user
        msgbox::takeShown();
    }
    void TearDown() override
    {
        // A test whose shutdown closed the window sets main to null first, and deleting null does
        // nothing.
        delete main;
        StoreTest::TearDown();
    }

    QStringList backups() const
    {
        // Sorted by name, so the order of the list is the order of the backup file names.
        return QDir(backup::BackupFolder()).entryList({QStringLiteral("Bak*.Mdb")}, QDir::Files, QDir::Name);
    }
    QAction* menuCommand(const char* name) const
    {
        return main->menuBar()->findChild<QAction*>(QLatin1String(name));
    }
    // Answers the next modal dialog of type T with `act` once it is open.
    template <typename T> static void whenOpen(std::function<void(T*)> act)
    {
        // A zero timer fires once an event loop runs, which here is the modal dialog's own loop
        // after it has opened; the command that opened it stays blocked until act closes it.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // A failed ASSERT here returns from the lambda only, not from the test.
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    }

    FrmMain* main = nullptr;
};

TEST_F(DataCommandsTest, BackupQuestionCancelMakesNothingAndNoAsksForNoPassword)
{
    // Cancel at the password question ends the command: one box shown and no file written.
    msgbox::setNextAnswer(msgbox::Cancel);
    menuCommand("Backup")->trigger();
    auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("您要为备份文件设置一个密码吗？"));
    EXPECT_EQ(shown[0].flags, msgbox::YesNoCancel | msgbox::Question | msgbox::DefaultButton2);
    EXPECT_TRUE(backups().isEmpty());

    // No goes on without a password; the question and then the success message are shown.
    msgbox::setNextAnswer(msgbox::No);
    menuCommand("Backup")->trigger();
    shown = msgbox::takeShown();
    ASSERT_EQ(backups().size(), 1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text,
              QStringLiteral("成功将数据库备份到 ") + backup::BackupFolder() +
                  QStringLiteral(" 目录下，文件名为：") + backups()[0] +
                  QStringLiteral("！\r\n如要恢复数据可使用恢复数据库功能选择此目录中的文件进行恢复！"));
    EXPECT_EQ(shown[1].flags, int(msgbox::Information));
    EXPECT_EQ(shown[1].title, FrmMain::Caption());
}

TEST_F(DataCommandsTest, BackupOfADamagedFileIsRefusedWithTheReason)
{
    // Flip a byte in a b-tree page of the table data: the file still opens, the check finds it.
    ASSERT_TRUE(flipByte(datafile::DataFilePath(), 4096 + 4096 * 3 + 3));
    ASSERT_FALSE(DataFileIsSound());
    msgbox::setNextAnswer(msgbox::No);
    // The answer No to the password question lets the command reach the soundness check, which
    // refuses, so the second box is the error.
    main->Backup_Click();
    const auto shown = msgbox::takeShown();
    EXPECT_TRUE(backups().isEmpty());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("数据文件已损坏，没有写入备份。")))
        << shown[1].text.toStdString();
    EXPECT_EQ(shown[1].title, QStringLiteral("错误"));
}

TEST_F(DataCommandsTest, CancelledPasswordDialogStillBacksUpWithoutPassword)
{
    msgbox::setNextAnswer(msgbox::Yes);
    // Typing the passwords and then cancelling makes the backup go on as if No had been answered.
    whenOpen<FrmBakPwd>([](FrmBakPwd* d) {
        d->typePasswords(QStringLiteral("x"), QStringLiteral("x"));
        d->CmdCancel_Click();
    });
    main->Backup_Click();
    ASSERT_EQ(backups().size(), 1);
    const QString file = backup::BackupFolder() + QLatin1Char('/') + backups()[0];
    EXPECT_EQ(fileBytes(file).mid(3328, 32), QByteArray(32, '\0'));
    // No database password: any password opens it.
    EXPECT_EQ(articleIds(file, QStringLiteral("whatever")).size(), 0);
    msgbox::takeShown();
}

TEST_F(DataCommandsTest, CompactionKeepsTheLoginPassword)
{
    addArticles(QStringLiteral("c"), 20);
    Global::StoredPwdDigest = Global::Lib().MD5(QStringLiteral("登录"));
    ASSERT_TRUE(WritePasswordSlot(data, Global::StoredPwdDigest));
    // Cleared so that the flag seen afterwards can only have been set by the compaction's own
    // report.
    Global::DataChanged = false;
    menuCommand("Compress")->trigger();
    const auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("压缩数据库成功完成！"));
    EXPECT_TRUE(Global::DataChanged);
    EXPECT_EQ(fileBytes(data).mid(4, 15), QByteArray("Tavix Jet Dat\0\0", 15));
    // What the next start reads from the slot, and what the login compares with.
    EXPECT_EQ(DigestFromSlot(ReadPasswordSlot(data)), Global::Lib().MD5(QStringLiteral("登录")));
    // All 20 articles survive the compaction.
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 20);
}

TEST_F(DataCommandsTest, RestoreProtectedBackupAsksItsPasswordAndCanBeUndone)
{
    addArticles(QStringLiteral("r"), 3);
    QString name;
    ASSERT_TRUE(backup::EnsureBackupFolder());
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QStringLiteral("bk"), name));
    const QString file = backup::BackupFolder() + QLatin1Char('/') + name;
    addArticles(QStringLiteral("s"), 4);
    main->ShowInfo();
    const QByteArray before = fileBytes(data);

    // Cancel in the password dialog, then a wrong password: nothing is restored.
    FrmRestorePwd::setNextAnswer(std::nullopt);
    main->dataCommands()->RestoreFrom(file);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    FrmRestorePwd::setNextAnswer(QStringLiteral("nope"));
    main->dataCommands()->RestoreFrom(file);
    auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("错误"));
    // After the wrong password the data file is byte for byte as before.
    EXPECT_EQ(fileBytes(data), before);

    FrmRestorePwd::setNextAnswer(QStringLiteral("bk"));
    // Yes answers the confirmation that the current data will be lost.
    msgbox::setNextAnswer(msgbox::Yes);
    main->dataCommands()->RestoreFrom(file);
    shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("系统数据将全部丢失，确认要从数据文件") + file +
                                 QStringLiteral("中恢复系统数据吗？"));
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("数据恢复成功！")));
    // The list shows the 3 articles of the backup, not the 7 stored before.
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 3); // the views show the restored state
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 3);

    // The state before the restore was kept; restoring it undoes the restore.
    const QStringList kept = backups().filter(QRegularExpression(QStringLiteral("^Bak"))).mid(1);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(shown[1].text.contains(kept[0]));
    msgbox::setNextAnswer(msgbox::Yes);
    main->dataCommands()->RestoreFrom(backup::BackupFolder() + QLatin1Char('/') + kept[0]);
    msgbox::takeShown();
    // Restoring that copy brings back all 7 articles: the 3 of the backup and the 4 added after
    // it.
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 7);
}

TEST_F(DataCommandsTest, RestoreLeavesTheEditedArticleFirst)
{
    addArticles(QStringLiteral("e"), 2);
    QString name;
    ASSERT_TRUE(backup::EnsureBackupFolder());
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), name));
    const QString file = backup::BackupFolder() + QLatin1Char('/') + name;
    addArticles(QStringLiteral("n"), 1);
    main->ShowInfo();
    auto* list = widget<QTreeWidget>(main, "Lv1");
    // The first article is opened and typed into, so the panel holds unsaved edits when the
    // restore starts.
    list->setCurrentItem(list->topLevelItem(0));
    main->articles()->OpenArticle();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    const QString id = main->articles()->form()->editedId();
    auto* content = widget<QPlainTextEdit>(main->articles()->form(), "txtContent");
    content->setFocus();
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, QStringLiteral("typed"));
    const QString typed = content->toPlainText();
    msgbox::takeShown();

    // Cancelling the question about the typing restores nothing and keeps the typing.
    const QByteArray before = fileBytes(data);
    // Answers are queued in the order the boxes appear: Yes to the confirmation, then Cancel to
    // the question about saving the edits.
    msgbox::setNextAnswer(msgbox::Yes);
    msgbox::setNextAnswer(msgbox::Cancel);
    main->dataCommands()->RestoreFrom(file);
    auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("文章已修改，是否保存？"));
    EXPECT_EQ(fileBytes(data), before);
    // The cancelled restore leaves the panel open with its typing.
    EXPECT_TRUE(main->articles()->isPanelOpen());
    EXPECT_EQ(content->toPlainText(), typed);

    // Saving it: the restore goes on, the panel is put away, and the typing is in the copy of the
    // data taken before the restore.
    msgbox::setNextAnswer(msgbox::Yes);
    msgbox::setNextAnswer(msgbox::Yes);
    main->dataCommands()->RestoreFrom(file);
    shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[2].text.startsWith(QStringLiteral("数据恢复成功！")));
    EXPECT_FALSE(main->articles()->isPanelOpen());
    // The data now holds the backup's 2 articles.
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 2);
    const QStringList kept = backups().mid(1);
    ASSERT_EQ(kept.size(), 1);
    msgbox::setNextAnswer(msgbox::Yes);
    // Restoring the copy taken before the restore shows that the typed text was saved before that
    // copy was made.
    main->dataCommands()->RestoreFrom(backup::BackupFolder() + QLatin1Char('/') + kept[0]);
    msgbox::takeShown();
    const std::optional<ArticleRow> saved = ArticleStore::load(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->content, typed);
}

TEST_F(DataCommandsTest, ForeignFileOfferedToRestoreLeavesTheDataUntouched)
{
    addArticles(QStringLiteral("f"), 2);
    const QByteArray before = fileBytes(data);
    const QString foreign = folder.file(QStringLiteral("foreign.mdb"));
    // 9000 bytes of 'x' are not a data file: a single critical box, the data untouched, and no
    // copy of it taken.
    writeFile(foreign, QByteArray(9000, 'x'));
    main->dataCommands()->RestoreFrom(foreign);
    const auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].flags, int(msgbox::Critical));
    EXPECT_EQ(fileBytes(data), before);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(DataCommandsTest, ExitQuestionYesRunsTheBackupCommand)
{
    // With unsaved changes marked, shutting down asks whether to back up.
    Global::DataChanged = true;
    msgbox::setNextAnswer(msgbox::Yes); // back up?
    msgbox::setNextAnswer(msgbox::No);  // no password of its own
    ShutdownApp();
    EXPECT_EQ(backups().size(), 1);
    const auto shown = msgbox::takeShown();
    // The shutdown's question, the password question, and a third box.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].text, QStringLiteral("您要为备份文件设置一个密码吗？"));
    main = nullptr; // closed by the shutdown
}

TEST_F(DataCommandsTest, OptionButtonOpensTheOptionsDialog)
{
    bool opened = false;
    whenOpen<FrmOption>([&](FrmOption* d) {
        opened = true;
        d->CmdCancel_Click();
    });
    // The Option action is triggered by its name, and the dialog it opens is closed by its Cancel
    // button.
    triggerAction(main, "Option");
    EXPECT_TRUE(opened);
}

} // namespace
