// SPDX-License-Identifier: MIT
// Import and export from the running main window: the commands in the 数据库 menu and on the
// tree's menu, the progress dialog whose 取消 stops between two notes, the report at the end and
// the tree loaded again.
#include "TransferFixture.h"

#include "Widgets.h"
#include "app/mainwindow/CaptureCommands.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

class TransferCommandsTest : public TransferTest
{
protected:
    // Each test starts a real main window on the fixture's data file. Messages shown during
    // startup are cleared, and the dialog seam's queued answers are reset so none carry over from
    // another test.
    void SetUp() override
    {
        TransferTest::SetUp();
        shutdown::reset();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        msgbox::takeShown();
        dialogs::resetSeam();
    }
    // The window is deleted before the store is torn down.
    void TearDown() override
    {
        delete main;
        StoreTest::TearDown();
    }

    // Makes the tree's current item the node with this key and runs the category pane's click
    // handler, as a user's click would.
    void select(const QString& key)
    {
        auto* tree = widget<QTreeWidget>(main, "TV1");
        tree->setCurrentItem(nodes::Find(tree, key));
        main->categories()->TV1_Click();
    }

    // Takes and clears every message shown so far and returns the text of the last one, or an
    // empty string.
    QString lastMessage()
    {
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        return shown.isEmpty() ? QString() : shown.back().text;
    }

    // An ENEX file of `notes` small notes.
    QString manyNotes(int notes)
    {
        // Each note has a distinct title and text, so a second import can tell which notes are
        // already stored.
        QByteArray enex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<en-export>\n";
        for (int n = 0; n < notes; ++n)
            enex += "<note><title>Note " + QByteArray::number(n) +
                    "</title><content><![CDATA[<en-note><div>text " + QByteArray::number(n) +
                    "</div></en-note>]]></content><created>20200101T000000Z</created></note>\n";
        enex += "</en-export>\n";
        // The file is written inside the fixture's data folder.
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
    // The three commands must be actions of the 数据库 menu itself.
    for (const char* name : {"ImportEnex", "ImportFolder", "Export"})
        EXPECT_TRUE(db->actions().contains(action(main, name))) << name;

    select(nodes::RootKey);
    // The tree's node menu for the root must offer the ENEX import. It is hidden afterwards so it
    // does not stay open.
    main->contextMenus()->showNodeMenu(QPoint(10, 10));
    EXPECT_TRUE(main->contextMenus()->nodeMenu()->actions().contains(action(main, "ImportEnex")));
    main->contextMenus()->nodeMenu()->hide();
}

TEST_F(TransferCommandsTest, AnEnexImportOffersTheSelectedCategoryAndReports)
{
    const auto category = CategoryStore::addCategory(QStringLiteral("剪报"));
    // The tree is reloaded so the new category has a node to select.
    main->categories()->loadTree(QStringLiteral("Scrivora"));
    select(nodes::BoardKey(category->id));
    dialogs::setNextFileName(fixture(QStringLiteral("pictures.enex")));
    // Queued answers for the destination dialog: the category, and an empty sub-category.
    dialogs::setNextChoices({QStringLiteral("剪报"), QString()});
    triggerAction(main, "ImportEnex");

    const auto asked = dialogs::lastChoiceRequest();
    ASSERT_TRUE(asked.has_value());
    // The destination dialog asks for a category and a sub-category.
    ASSERT_EQ(asked->fields.size(), 2);
    EXPECT_EQ(asked->fields[0].text, QStringLiteral("剪报")) << "the selected category is offered";
    EXPECT_TRUE(asked->fields[0].options.contains(QStringLiteral("剪报")));
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("imported 1, skipped 0, failed 0")));
    // num counts the category's articles; it is also shown in the node's text as "name[count]".
    EXPECT_EQ(CategoryStore::byId(category->id)->num, 1);
    auto* tree = widget<QTreeWidget>(main, "TV1");
    EXPECT_EQ(nodes::Find(tree, nodes::BoardKey(category->id))->text(0), QStringLiteral("剪报[1]"))
        << "the tree is loaded again";
}

TEST_F(TransferCommandsTest, TheNotebookGoesWhereTheDialogSaysMadeWhenNew)
{
    const QString enex = fixture(QStringLiteral("pictures.enex"));
    select(nodes::RootKey);
    // Without a selected category the file's name is offered.
    dialogs::setNextFileName(enex);
    // Cancelling the destination dialog ends the command before anything is imported.
    dialogs::setNextChoicesCancel();
    triggerAction(main, "ImportEnex");
    // With the root selected, the category offered is the ENEX file's base name.
    EXPECT_EQ(dialogs::lastChoiceRequest()->fields.value(0).text, QStringLiteral("pictures"));
    EXPECT_EQ(ArticleStore::count(), 0) << "cancelled: nothing imported";

    // A name that cannot be a category is refused before anything is read.
    dialogs::setNextFileName(enex);
    // The refusal shows a message and imports nothing.
    dialogs::setNextChoices({QStringLiteral("坏[名]"), QString()});
    triggerAction(main, "ImportEnex");
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("不允许的字符")));
    EXPECT_EQ(ArticleStore::count(), 0);

    // New names make a category and a sub-category.
    dialogs::setNextFileName(enex);
    // Both names are new, so both a category and a sub-category are created.
    dialogs::setNextChoices({QStringLiteral("旅行"), QStringLiteral("照片")});
    triggerAction(main, "ImportEnex");
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("imported 1, skipped 0, failed 0")));
    const qint64 travel = CategoryStore::categoryId(QStringLiteral("旅行"));
    ASSERT_NE(travel, 0);
    const qint64 photos = CategoryStore::subCategoryIdIn(QStringLiteral("照片"), travel);
    ASSERT_NE(photos, 0);
    EXPECT_EQ(allArticles().value(0).classId, photos);
    // optionsAfter gives the sub-category choices for a category name; after the import, 旅行 must
    // offer the new 照片.
    const auto subOptions = dialogs::lastChoiceRequest()->fields.value(1).optionsAfter;
    ASSERT_TRUE(bool(subOptions));
    EXPECT_TRUE(subOptions(QStringLiteral("旅行")).contains(QStringLiteral("照片")))
        << "the sub-categories offered follow the category typed";
}

TEST_F(TransferCommandsTest, AnImportFirstAsksAboutAnArticleWithTypedChanges)
{
    const auto drafts = CategoryStore::addCategory(QStringLiteral("草稿"));
    main->categories()->loadTree(QStringLiteral("Scrivora"));
    select(nodes::BoardKey(drafts->id));
    // Starts a new article in 草稿 and types into it without saving.
    main->capture()->NewC->trigger();
    widget<QLineEdit>(main, "txtTitle")->setText(QStringLiteral("我的草稿"));
    widget<QPlainTextEdit>(main, "txtContent")->setPlainText(QStringLiteral("typed and not saved"));

    // Cancelled: no import, the typing stays.
    dialogs::setNextFileName(fixture(QStringLiteral("plain.enex")));
    dialogs::setNextChoices({QStringLiteral("导入"), QString()});
    // Cancel on the question about unsaved changes abandons the import and leaves the typed text
    // in the editor.
    msgbox::setNextAnswer(msgbox::Cancel);
    triggerAction(main, "ImportEnex");
    EXPECT_EQ(ArticleStore::count(), 0);
    EXPECT_EQ(widget<QPlainTextEdit>(main, "txtContent")->toPlainText(),
              QStringLiteral("typed and not saved"));
    // Clears the question so lastMessage in later steps sees only new messages.
    msgbox::takeShown();

    // Saved: the draft is stored and the import runs.
    dialogs::setNextFileName(fixture(QStringLiteral("plain.enex")));
    dialogs::setNextChoices({QStringLiteral("导入"), QString()});
    // Yes stores the draft first, then the import runs.
    msgbox::setNextAnswer(msgbox::Yes);
    triggerAction(main, "ImportEnex");
    QStringList titles;
    for (const ArticleRow& row : allArticles())
        titles << row.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("我的草稿"))) << titles.join(u',').toStdString();
    EXPECT_GT(titles.size(), 1) << "the import ran after the save";
}

TEST_F(TransferCommandsTest, CancelStopsBetweenNotesAndTheNextRunAddsTheRest)
{
    // Enough notes for the import to still be running when the cancel below arrives.
    const QString enex = manyNotes(800);
    select(nodes::RootKey);
    // Runs once the event loop turns, which happens while the progress dialog is shown. It cancels
    // the dialog found by its object name, and does nothing if the dialog is not found.
    QTimer::singleShot(0, main, [this] {
        if (auto* progress = main->findChild<QProgressDialog*>(QStringLiteral("TransferProgress")))
            progress->cancel();
    });
    dialogs::setNextFileName(enex);
    dialogs::setNextChoices({QStringLiteral("导入"), QString()});
    triggerAction(main, "ImportEnex");
    const QString report = lastMessage();
    EXPECT_TRUE(report.contains(QStringLiteral("已取消"))) << report.toStdString();
    // The cancel stopped the import between notes, so some notes but not all are stored.
    const long stored = ArticleStore::count();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 800);

    dialogs::setNextFileName(enex);
    dialogs::setNextChoices({QStringLiteral("导入"), QString()});
    triggerAction(main, "ImportEnex");
    // The second run skips the notes already stored and imports the rest. For example, 300 stored
    // gives "imported 500, skipped 300".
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
    // The second argument chooses the export kind in the file dialog: 1 gives the HTML tree with
    // its index here, and 3 below gives ENEX.
    dialogs::setNextFileName(out.file(QStringLiteral("导出")), 1);
    triggerAction(main, "Export");

    const QString report = lastMessage();
    EXPECT_TRUE(report.contains(QStringLiteral("index.html"))) << report.toStdString();
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("导出/index.html"))));
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("导出/pdf/Quarterly report.html"))));
    // Only the selected category's folder is written.
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("导出/plain")))) << "only the selected category";

    dialogs::setNextFileName(out.file(QStringLiteral("enex")), 3);
    triggerAction(main, "Export");
    // The ENEX file is named after the exported category.
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("enex/pdf.enex"))));
    msgbox::takeShown();
}
