// SPDX-License-Identifier: MIT
// What the window shows after a change is what the data file holds: the list's category names after
// a rename, the count of stored articles after a save, a page filled again after a delete, and a
// new sub-category in sight.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ArticleRecord.h"
#include "articles/FrmContent.h"
#include "articles/LinkLabel.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/FrmBoard.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Two categories, one sub-category, five articles in it and two in the second category, listed
// three to a page, so the root's seven articles fill pages of 3, 3 and 1.
class MainWindowFiguresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shutdown::reset();
        // Each read moves the clock one second ahead and returns the new time, so no two saves get
        // the same time.
        appclock::set([this] { return clockNow = clockNow.addSecs(1); });
        folder.createDataFile();
        // Settings is one shared instance, so the page size is kept here and put back in TearDown.
        pageSize = Settings::instance().pageSize();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        Settings::instance().setPageSize(3); // after the start, which reads it from Config.ini
        msgbox::takeShown();
        const CategoryViews views = main->categories()->views();
        ASSERT_TRUE(NewBoard(QStringLiteral("文学"), views));
        // "1" is the first category made in the fresh file, 文学, which the tree later shows as
        // Board_1.
        ASSERT_TRUE(NewClass(QStringLiteral("1"), QStringLiteral("诗歌"), views));
        ASSERT_TRUE(NewBoard(QStringLiteral("杂记"), views));
        for (int i = 1; i <= 5; ++i)
            save(QStringLiteral("文学"), QStringLiteral("诗歌"), QStringLiteral("诗%1").arg(i));
        for (int i = 1; i <= 2; ++i)
            save(QStringLiteral("杂记"), QString(), QStringLiteral("记%1").arg(i));
        // SaveArticle stores articles without going through the window's commands, so ShowInfo
        // brings the labels up to the seven stored.
        main->ShowInfo();
    }
    void TearDown() override
    {
        Settings::instance().setPageSize(pageSize);
        Global::DataChanged = false;
        delete main;
        appclock::set({});
        shutdown::reset();
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
        // Drops the message boxes still recorded, so none carry over.
        msgbox::takeShown();
    }

    void save(const QString& board, const QString& cls, const QString& title)
    {
        // The ID is "2024" followed by the serial padded to twelve digits; the first save gives
        // "2024000000000001".
        ASSERT_TRUE(SaveArticle(QStringLiteral("2024%1").arg(++serial, 12, 10, QLatin1Char('0')), board, cls,
                                title, {}, {}, {}, QStringLiteral("正文"), tree(), true));
    }
    QTreeWidget* tree() const { return widget<QTreeWidget>(main, "TV1"); }
    QTreeWidget* list() const { return widget<QTreeWidget>(main, "Lv1"); }
    QString label(const char* name) const { return widget<QLabel>(main, name)->text(); }
    void selectNode(const QString& key)
    {
        tree()->setCurrentItem(nodes::Find(tree(), key));
        main->categories()->TV1_Click();
        main->categories()->ShowCommand();
    }
    // Runs a command that opens the name dialog, and types `name` into it.
    void nameDialog(const char* command, const QString& name)
    {
        QTimer::singleShot(0, [name] {
            auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            widget<QLineEdit>(dialog, "Txt_Name")->setText(name);
            QTest::keyClick(widget<QLineEdit>(dialog, "Txt_Name"), Qt::Key_Return);
        });
        triggerAction(main, command);
    }
    void deleteRow(int row)
    {
        // The click selects the row, and one Yes is queued for the delete question.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->topLevelItem(row)).center());
        msgbox::setNextAnswer(msgbox::Yes);
        triggerAction(main, "DelCode");
    }
    QString categoryColumn() const
    {
        // The texts are joined with "|"; three rows of 文学 - 诗歌 give "文学 - 诗歌|文学 - 诗歌|文学 - 诗歌".
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(2);
        return texts.join(u'|');
    }
    // The page in the box, the rows shown, the records and the articles in store.
    QString pageFigures() const
    {
        // Returns "page/rows/records/stored"; "1/3/7/7" means page 1, with three rows shown out of
        // seven records, and seven articles in store.
        return widget<QLineEdit>(main, "Txt_Page")->text() + u'/' +
               QString::number(list()->topLevelItemCount()) + u'/' + label("LbRecordNum") + u'/' +
               label("Lbl_CodeTotal");
    }

    QDateTime clockNow{QDate(2024, 5, 1), QTime(8, 0, 0)};
    DataFolder folder;
    FrmMain* main = nullptr;
    int pageSize = 30;
    int serial = 0;
};

TEST_F(MainWindowFiguresTest, EveryFigureFollowsTheCommandThatChangedIt)
{
    // Page 1 of the root shows 3 rows, with 7 records and 7 articles stored.
    ASSERT_EQ(pageFigures(), QStringLiteral("1/3/7/7"));
    struct Figure
    {
        const char* change;
        std::function<void()> act;
        std::function<QString()> shown;
        QString expected;
    };
    // The entries run in order, and each builds on the one before: the second expects the new name
    // from the first, and the deletes start from the eight articles left by the save.
    const QList<Figure> figures = {
        {"rename a category: the list's category column",
         [&] {
             // The category's five articles list three to a page, so the column holds three rows.
             selectNode(QStringLiteral("Board_1"));
             nameDialog("EditBoard", QStringLiteral("文学作品"));
         },
         [&] { return categoryColumn(); }, QStringLiteral("文学作品 - 诗歌|文学作品 - 诗歌|文学作品 - 诗歌")},
        {"rename a sub-category: the list's category column",
         [&] {
             selectNode(QStringLiteral("Class_2"));
             nameDialog("EditClass", QStringLiteral("新诗"));
         },
         [&] { return categoryColumn(); }, QStringLiteral("文学作品 - 新诗|文学作品 - 新诗|文学作品 - 新诗")},
        {"save a new article in a category: the articles in store",
         [&] {
             // Board_3 is 杂记; saving here raises the stored count from 7 to 8.
             selectNode(QStringLiteral("Board_3"));
             triggerAction(main, "AddCode");
             widget<QLineEdit>(main->articles()->form(), "txtTitle")->setText(QStringLiteral("记3"));
             widget<QPlainTextEdit>(main->articles()->form(), "txtContent")
                 ->setPlainText(QStringLiteral("正文"));
             QTest::mouseClick(widget<Button>(main->articles()->form(), "CmdADUP0"), Qt::LeftButton);
         },
         [&] { return label("Lbl_CodeTotal"); }, QStringLiteral("8")},
        {"delete a row of a full page: the page filled from the next one",
         [&] {
             // The root lists all eight; after deleting row 0, seven remain and page 1 is filled
             // back to three rows.
             selectNode(QStringLiteral("Tavix_"));
             deleteRow(0);
         },
         [&] { return pageFigures(); }, QStringLiteral("1/3/7/7")},
        {"delete the only row of the last page: the page before it",
         [&] {
             // At three a page, seven records give pages of 3, 3 and 1; deleting the lone row
             // leaves six, two full pages, so the list falls back to page 2: "2/3/6/6".
             QTest::mouseClick(widget<LinkLabel>(main, "Lbl_LastPage"), Qt::LeftButton);
             ASSERT_EQ(pageFigures(), QStringLiteral("3/1/7/7"));
             deleteRow(0);
         },
         [&] { return pageFigures(); }, QStringLiteral("2/3/6/6")},
        {"add a sub-category under a folded category: the category unfolded",
         [&] {
             // The category is folded first, so the check shows that AddClass unfolds it.
             nodes::Find(tree(), QStringLiteral("Board_1"))->setExpanded(false);
             selectNode(QStringLiteral("Board_1"));
             nameDialog("AddClass", QStringLiteral("散文"));
         },
         [&] {
             // The two children are the renamed sub-category and 散文.
             QTreeWidgetItem* parent = nodes::Find(tree(), QStringLiteral("Board_1"));
             return QStringLiteral("%1 children, %2")
                 .arg(parent->childCount())
                 .arg(parent->isExpanded() ? QStringLiteral("unfolded") : QStringLiteral("folded"));
         },
         QStringLiteral("2 children, unfolded")},
    };
    for (const Figure& figure : figures) {
        // Tags any failure with the change being tested, since every entry checks through the same
        // lines.
        SCOPED_TRACE(figure.change);
        figure.act();
        EXPECT_EQ(figure.shown(), figure.expected);
        EXPECT_TRUE(msgbox::takeShown().size() <= 1); // at most the delete question
    }
}

} // namespace
