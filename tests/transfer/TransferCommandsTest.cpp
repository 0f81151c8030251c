// SPDX-License-Identifier: MIT
// Import and export from the running main window: the commands in the 数据库 menu and on the
// tree's menu, the progress dialog whose 取消 stops between two notes, the report at the end and
// the tree loaded again.
#include "TransferFixture.h"

#include "Widgets.h"
#include "app/mainwindow/ContextMenus.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "store/CategoryStore.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

class TransferCommandsTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        shutdown::reset();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        msgbox::takeShown();
        dialogs::resetSeam();
    }
    void TearDown() override
    {
        delete main;
        StoreTest::TearDown();
    }

    void select(const QString& key)
    {
        auto* tree = widget<QTreeWidget>(main, "TV1");
        tree->setCurrentItem(nodes::Find(tree, key));
        main->categories()->TV1_Click();
    }

    QString lastMessage()
    {
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        return shown.isEmpty() ? QString() : shown.back().text;
    }

    // An ENEX file of `notes` small notes.
    QString manyNotes(int notes)
    {
        QByteArray enex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<en-export>\n";
        for (int n = 0; n < notes; ++n)
            enex += "<note><title>Note " + QByteArray::number(n) +
                    "</title><content><![CDATA[<en-note><div>text " + QByteArray::number(n) +
                    "</div></en-note>]]></content><created>20200101T000000Z</created></note>\n";
        enex += "</en-export>\n";
        const QString path = folder.file(QStringLiteral("many.enex"));
        storetest::writeFile(path, enex);
        return path;
    }

    FrmMain* main = nullptr;
};

} // namespace

TEST_F(TransferCommandsTest, TheCommandsAreInTheDatabaseMenuAndOnTheTreesMenu)
{
    auto* db = main->menuBar()->findChild<QMenu*>(QStringLiteral("DB"));
    ASSERT_NE(db, nullptr);
    for (const char* name : {"ImportEnex", "ImportFolder", "Export"})
        EXPECT_TRUE(db->actions().contains(action(main, name))) << name;

    select(nodes::RootKey);
    main->contextMenus()->showNodeMenu(QPoint(10, 10));
    EXPECT_TRUE(main->contextMenus()->nodeMenu()->actions().contains(action(main, "ImportEnex")));
    main->contextMenus()->nodeMenu()->hide();
}

TEST_F(TransferCommandsTest, AnEnexImportFillsTheSelectedCategoryAndReports)
{
    const auto category = CategoryStore::addCategory(QStringLiteral("剪报"));
    main->categories()->loadTree(QStringLiteral("Scrivora"));
    select(nodes::BoardKey(category->id));
    dialogs::setNextFileName(fixture(QStringLiteral("pictures.enex")));
    triggerAction(main, "ImportEnex");

    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("imported 1, skipped 0, failed 0")));
    EXPECT_EQ(CategoryStore::byId(category->id)->num, 1);
    auto* tree = widget<QTreeWidget>(main, "TV1");
    EXPECT_EQ(nodes::Find(tree, nodes::BoardKey(category->id))->text(0), QStringLiteral("剪报[1]"))
        << "the tree is loaded again";
}

TEST_F(TransferCommandsTest, CancelStopsBetweenNotesAndTheNextRunAddsTheRest)
{
    const QString enex = manyNotes(800);
    select(nodes::RootKey);
    QTimer::singleShot(0, main, [this] {
        if (auto* progress = main->findChild<QProgressDialog*>(QStringLiteral("TransferProgress")))
            progress->cancel();
    });
    dialogs::setNextFileName(enex);
    triggerAction(main, "ImportEnex");
    const QString report = lastMessage();
    EXPECT_TRUE(report.contains(QStringLiteral("已取消"))) << report.toStdString();
    const long stored = ArticleStore::count();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 800);

    dialogs::setNextFileName(enex);
    triggerAction(main, "ImportEnex");
    EXPECT_TRUE(lastMessage().endsWith(
        QStringLiteral("imported %1, skipped %2, failed 0").arg(800 - stored).arg(stored)));
    EXPECT_EQ(ArticleStore::count(), 800);
}

TEST_F(TransferCommandsTest, ExportOfTheSelectedCategoryWritesItsTreeWithAnIndex)
{
    importAll(fixture(QStringLiteral("pdf.enex")));
    importAll(fixture(QStringLiteral("plain.enex")));
    main->categories()->loadTree(QStringLiteral("Scrivora"));
    select(nodes::BoardKey(CategoryStore::categoryId(QStringLiteral("pdf"))));
    TempDir out;
    dialogs::setNextFileName(out.file(QStringLiteral("导出")), 1);
    triggerAction(main, "Export");

    const QString report = lastMessage();
    EXPECT_TRUE(report.contains(QStringLiteral("index.html"))) << report.toStdString();
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("导出/index.html"))));
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("导出/pdf/Quarterly report.html"))));
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("导出/plain")))) << "only the selected category";

    dialogs::setNextFileName(out.file(QStringLiteral("enex")), 3);
    triggerAction(main, "Export");
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("enex/pdf.enex"))));
    msgbox::takeShown();
}
