// SPDX-License-Identifier: MIT
// Category names holding the separators of the category-name lists ("*", "[", "]"): the name dialog
// refuses them, a file that already holds them still lists, starts and lets the user mend them.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticleList.h"
#include "articles/ArticleRecord.h"
#include "articles/FrmPage.h"
#include "categories/CategoryPane.h"
#include "categories/FrmBoard.h"
#include "categories/TreeNodes.h"
#include "platform/ui/MsgBox.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/StoreEvents.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Names an older file may hold; each breaks the plain reading of "name[ID]*name[ID]*...".
const QStringList harmfulNames = {QStringLiteral("a*b"), QStringLiteral("*"),    QStringLiteral("[x"),
                                  QStringLiteral("y]"),  QStringLiteral("C[1]"), QStringLiteral("诗[*]")};

class HarmfulNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shutdown state is reset here and again in TearDown, so each test starts and ends
        // with the same shutdown state.
        shutdown::reset();
        folder.createDataFile();
        // This drains any message boxes recorded before the test, so later checks see only this
        // test's messages.
        msgbox::takeShown();
        // listed() reads only the first page, and no test here adds more than three articles, so a
        // page of 30 holds them all.
        Settings::instance().setPageSize(30);
    }
    void TearDown() override
    {
        // Windows are closed first and events processed so their close handling runs. Whatever is
        // still top-level afterwards is deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        shutdown::reset();
        // Every answer queued with setNextAnswer must have been used by a message box. A leftover
        // answer means an expected question never came.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
    }

    // Writes a Board row as an older program would have, whatever the name; returns its ID.
    qint64 addRow(const QString& name, qint64 parent = 0)
    {
        // The row goes straight to the table through DataAccess, not through the name dialog, so a
        // name holding "*", "[" or "]" is stored as given.
        DataAccess access;
        {
            // The filter ID=0 opens a writable recordset only to append to it.
            auto rs = access.Write(QStringLiteral("Select * FROM [Board] WHERE ID=0"));
            rs->AddNew();
            SetFieldText(*rs, "Class", name);
            // Type holds the parent's ID. 0 makes a category, and a category's ID makes a
            // sub-category of it.
            SetFieldInt(*rs, "Type", parent);
            rs->UpdateBatch();
        }
        // The new ID is read back as the last row of the whole table, so this relies on the
        // appended row coming last.
        auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
        rs->MoveLast();
        return FieldInt(*rs, "ID");
    }

    // One article in a category (and sub-category) named by their IDs, saved by the program.
    QString addArticle(qint64 boardId, qint64 classId, const QString& title)
    {
        // The first call gives "2024" plus "000000000001", which is 16 characters. The serial
        // keeps IDs apart within one data file.
        const QString id = QStringLiteral("2024%1").arg(++serial, 12, 10, QLatin1Char('0'));
        DataAccess access;
        auto rs = access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QLatin1Char('\''));
        rs->AddNew();
        SetFieldText(*rs, "ID", id);
        SetFieldInt(*rs, "BoardID", boardId);
        SetFieldInt(*rs, "ClassID", classId);
        SetFieldText(*rs, "Title", title);
        SetFieldText(*rs, "Content", QStringLiteral("text"));
        // Times follow the serial, so serial 2 gives "2024-01-01 08:02:00", and each article gets
        // its own time.
        rs->SetField(
            "DateAndTime",
            jet::Value::date(
                QStringLiteral("2024-01-01 08:%1:00").arg(serial, 2, 10, QLatin1Char('0')).toStdString()));
        rs->UpdateBatch();
        return id;
    }

    // Title -> third column of the whole store's first page.
    QMap<QString, QString> listed()
    {
        // The list and page bar are throwaway widgets. The rows are keyed by title, column 1, and
        // the value is column 2, the "category - sub-category" text.
        QTreeWidget Lv1;
        FrmPage bar;
        ShowList(QStringLiteral("0"), QStringLiteral("0"), &Lv1, 1, bar);
        QMap<QString, QString> rows;
        for (int i = 0; i < Lv1.topLevelItemCount(); ++i)
            rows.insert(Lv1.topLevelItem(i)->text(1), Lv1.topLevelItem(i)->text(2));
        return rows;
    }

    DataFolder folder;
    int serial = 0;
};

TEST_F(HarmfulNamesTest, NameDialogRefusesTheListSeparators)
{
    MainCommands commands;
    CategoryPane pane;
    commands.connectCategories(&pane);
    QComboBox CbBoard, CbClass;
    pane.setEditorBoxes(&CbBoard, &CbClass);
    ASSERT_TRUE(NewBoard(QStringLiteral("Poems"), pane.views()));
    LoadTree(widget<QTreeWidget>(pane, "TV1"), &CbBoard, QStringLiteral("Scrivora"));
    // Only signals from here on are counted. Every dialog below is left without saving, so the
    // count must stay 0.
    QSignalSpy changes(&StoreEvents::instance(), &StoreEvents::dataChanged);
    const struct
    {
        const char* selected;
        const char* command;
    } dialogs[] = {{"Tavix_", "AddBoard"}, {"Board_1", "EditBoard"}, {"Board_1", "AddClass"}};
    for (const auto& d : dialogs) {
        widget<QTreeWidget>(pane, "TV1")
            ->setCurrentItem(nodes::Find(widget<QTreeWidget>(pane, "TV1"), QString::fromLatin1(d.selected)));
        pane.ShowCommand();
        bool seen = false;
        // The dialog is modal, so trigger() blocks in its event loop. This zero-delay timer fires
        // inside that loop, while the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
            // A failed ASSERT returns only from the lambda. seen then stays false, and the check
            // after trigger() reports it.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            for (const QString& name : harmfulNames) {
                widget<QLineEdit>(dialog, "Txt_Name")->setText(name);
                QTest::keyClick(widget<QLineEdit>(dialog, "Txt_Name"), Qt::Key_Return);
                EXPECT_TRUE(dialog->isVisible()) << d.command << " " << name.toStdString();
                const auto shown = msgbox::takeShown();
                ASSERT_EQ(shown.size(), 1) << d.command << " " << name.toStdString();
                EXPECT_EQ(shown[0].text, QStringLiteral("类别名称不能包含字符 *、[ 或 ],请重新填写！"));
                EXPECT_EQ(shown[0].flags, msgbox::Critical);
            }
            // Button 1 leaves the dialog. The single "Poems" row and zero change signals checked
            // below show nothing was saved.
            dialog->CmdClass_Click(1);
        });
        commands.action(QString::fromLatin1(d.command))->trigger();
        EXPECT_TRUE(seen) << d.command;
    }
    DataAccess access;
    auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(FieldText(*rs, "Class"), QStringLiteral("Poems"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(HarmfulNamesTest, ListShowsEveryRowWhateverTheNamesHold)
{
    // Each name gets its own new data file, and serial is reset with it, so rows from earlier
    // names never share a list with this one.
    for (const QString& name : harmfulNames) {
        SCOPED_TRACE(name.toStdString());
        DataFolder fresh; // a new file for each name
        fresh.createDataFile();
        serial = 0;
        const qint64 good = addRow(QStringLiteral("Good"));
        const qint64 harmfulBoard = addRow(name);
        // Both a category and a sub-category under "Good" carry the harmful name, each holding one
        // article.
        const qint64 harmfulClass = addRow(name, good);
        const qint64 tang = addRow(QStringLiteral("Tang"), good);
        addArticle(good, tang, QStringLiteral("plain"));
        addArticle(harmfulBoard, 0, QStringLiteral("in harmful category"));
        addArticle(good, harmfulClass, QStringLiteral("in harmful sub-category"));
        QMap<QString, QString> rows;
        // Reading the lists must not throw, whatever the names hold.
        ASSERT_NO_THROW(rows = listed());
        ASSERT_EQ(rows.size(), 3);
        // The other entries of the lists are read as before; a harmful one shows its own name.
        EXPECT_EQ(rows.value(QStringLiteral("plain")), QStringLiteral("Good - Tang"));
        // An article with ClassID 0 shows "不分类别" in the sub-category part.
        EXPECT_EQ(rows.value(QStringLiteral("in harmful category")), name + QStringLiteral(" - 不分类别"));
        EXPECT_EQ(rows.value(QStringLiteral("in harmful sub-category")), QStringLiteral("Good - ") + name);
    }
}

TEST_F(HarmfulNamesTest, ThirdColumnFallsBackWhenTheStoreHasNoSubCategoryAtAll)
{
    const qint64 poems = addRow(QStringLiteral("Poems"));
    addArticle(poems, 0, QStringLiteral("静夜思"));
    // No row has ID 99, so these articles point to a sub-category and a category that do not
    // exist.
    addArticle(poems, 99, QStringLiteral("lost sub-category"));
    addArticle(99, 0, QStringLiteral("lost category"));
    const QMap<QString, QString> rows = listed();
    EXPECT_EQ(rows.value(QStringLiteral("静夜思")), QStringLiteral("Poems - 不分类别"));
    EXPECT_EQ(rows.value(QStringLiteral("lost sub-category")), QStringLiteral("Poems - 不分类别"));
    EXPECT_EQ(rows.value(QStringLiteral("lost category")), QStringLiteral("不分类别 - 不分类别"));
    // NameOfID gives the same fallback for an empty list and for an ID absent from the list.
    EXPECT_EQ(articlelist::NameOfID(QString(), 1), QStringLiteral("不分类别"));
    EXPECT_EQ(articlelist::NameOfID(QStringLiteral("a[1]*"), 100000), QStringLiteral("不分类别"));
}

TEST_F(HarmfulNamesTest, StartOpensTheWindowWithTheListOfAFileHoldingThem)
{
    const qint64 board = addRow(QStringLiteral("a*b"));
    addRow(QStringLiteral("[x"), board);
    addArticle(board, 0, QStringLiteral("t"));
    // This starts from a file whose category and sub-category names hold separators. The window
    // must open with no message and list the one article.
    FrmMain* main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    ASSERT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 1);
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0)->text(2), QStringLiteral("a*b - 不分类别"));
}

TEST(FirstListFailure, IsToldInChineseAndTheWindowStillOpens)
{
    // This test has no fixture, so it resets the state here and deletes the window itself at the
    // end.
    shutdown::reset();
    msgbox::takeShown();
    DataFolder folder;
    // A file whose Article table lacks the column the list orders by: the first list fails.
    const std::string plain = folder.file(QStringLiteral("plain.Dat")).toStdString();
    // An empty database is created at the file's path, then compacted into the database named by
    // Global::DbConnect, which the statements below open.
    jet::Catalog::Create(datafile::ConnectionString(QString::fromStdString(plain), QString()).toStdString());
    jet::JetEngine::CompactDatabase(
        datafile::ConnectionString(QString::fromStdString(plain), QString()).toStdString(),
        Global::DbConnect.toStdString());
    // Board and Adjunct get their usual schema. Article gets only an ID column, so ordering the
    // list by DateAndTime fails.
    for (const QString& statement : {schema::CreateBoard, schema::CreateAdjunct,
                                     QStringLiteral("CREATE TABLE [Article] ([ID] Text(16))")}) {
        jet::Recordset rs;
        rs.ActiveConnection = Global::DbConnect.toStdString();
        rs.Source = statement.toStdString();
        // Opening a recordset on a CREATE statement runs it.
        rs.Open();
    }
    SetFileHeader(folder.dataFile(), true);

    FrmMain* main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    const auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("读取文章列表失败"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("DateAndTime"))) << "the engine's reason is kept";
    EXPECT_EQ(shown[0].flags, msgbox::Critical);
    // The tree loaded, so the user can reach the categories.
    EXPECT_EQ(widget<QTreeWidget>(main, "TV1")->topLevelItemCount(), 1);
    // The header that SetFileHeader wrote must still be in place after the failed start.
    EXPECT_EQ(folder.bytes(4, 15), QByteArray("Tavix Jet Dat\0\0", 15));
    delete main;
    shutdown::reset();
}

TEST_F(HarmfulNamesTest, CategoryAndSubCategoryWithBracketsCanBeRenamedAndRemoved)
{
    MainCommands commands;
    CategoryPane pane;
    commands.connectCategories(&pane);
    QComboBox CbBoard, CbClass;
    pane.setEditorBoxes(&CbBoard, &CbClass);
    const qint64 board = addRow(QStringLiteral("C[1]"));
    const qint64 sub = addRow(QStringLiteral("C[1]"), board);
    // "C" is the text before the bracket in "C[1]". A lookup by that part of the node text would
    // reach this row instead of the edited one; the steps find nodes by ID-based keys.
    addRow(QStringLiteral("C"), 0); // a row the node text's first part would name
    LoadTree(widget<QTreeWidget>(pane, "TV1"), &CbBoard, QStringLiteral("Scrivora"));

    struct Step
    {
        QString key, command, newName, caption;
    };
    const Step renames[] = {
        {nodes::BoardKey(board), QStringLiteral("EditBoard"), QStringLiteral("D"), QStringLiteral("D[0]")},
        {nodes::ClassKey(sub), QStringLiteral("EditClass"), QStringLiteral("E"), QStringLiteral("E[0]")},
    };
    for (const Step& s : renames) {
        widget<QTreeWidget>(pane, "TV1")
            ->setCurrentItem(nodes::Find(widget<QTreeWidget>(pane, "TV1"), s.key));
        pane.ShowCommand();
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(widget<QLineEdit>(dialog, "Txt_Name")->text(), QStringLiteral("C[1]"));
            widget<QLineEdit>(dialog, "Txt_Name")->setText(s.newName);
            QTest::keyClick(widget<QLineEdit>(dialog, "Txt_Name"), Qt::Key_Return);
            // Cancel only if Return left the dialog open, so the modal loop always ends. A refusal
            // would still show up in the message check below.
            if (dialog->isVisible())
                dialog->CmdClass_Click(1);
        });
        commands.action(s.command)->trigger();
        EXPECT_TRUE(msgbox::takeShown().isEmpty()) << s.command.toStdString();
        EXPECT_EQ(nodes::Find(widget<QTreeWidget>(pane, "TV1"), s.key)->text(0), s.caption);
    }
    // Back to bracketed names, then remove them: the sub-category first, then the category.
    {
        DataAccess access;
        // Every row except the plain "C" row, the third one added, gets its bracketed name back.
        access.Execute(QStringLiteral("Update [Board] Set Class='C[1]' WHERE ID<>3"));
    }
    // The tree is reloaded so its nodes show the restored names.
    LoadTree(widget<QTreeWidget>(pane, "TV1"), &CbBoard, QStringLiteral("Scrivora"));
    // The sub-category is removed before the category it sits under.
    for (const auto& [key, command] : {std::pair{nodes::ClassKey(sub), QStringLiteral("DelClass")},
                                       std::pair{nodes::BoardKey(board), QStringLiteral("DelBoard")}}) {
        widget<QTreeWidget>(pane, "TV1")->setCurrentItem(nodes::Find(widget<QTreeWidget>(pane, "TV1"), key));
        pane.ShowCommand();
        // The answer is queued before trigger(), for the confirmation question the delete asks.
        msgbox::setNextAnswer(msgbox::Yes);
        commands.action(command)->trigger();
        EXPECT_EQ(msgbox::takeShown().size(), 1) << command.toStdString(); // the question only
        EXPECT_EQ(nodes::Find(widget<QTreeWidget>(pane, "TV1"), key), nullptr) << command.toStdString();
    }
    DataAccess access;
    auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
    // Only the plain "C" row remains: both bracketed rows were removed by their IDs, not by their
    // names.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(FieldText(*rs, "Class"), QStringLiteral("C"));
}

} // namespace
