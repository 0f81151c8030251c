// SPDX-License-Identifier: MIT
// The main window as the user meets it: a new article in a sub-category, shown at the top of the
// list with the tree's counts raised, opened, changed, stepped through and deleted.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class MainWindowArticlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shutdown::reset();
        // The clock reads clockNow at each call through the captured this, so moving clockNow in
        // newArticle changes the time the window sees.
        appclock::set([this] { return clockNow; });
        // The data file is made before StartMainWindow runs, so the window starts over an empty
        // store.
        folder.createDataFile();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        // Drains the message boxes shown during start-up, so later checks see only those the test
        // caused.
        msgbox::takeShown();
    }
    void TearDown() override
    {
        // Saving in a test sets this global flag; clearing it keeps the next test from starting
        // with it raised.
        Global::DataChanged = false;
        delete main;
        // The empty function drops the lambda that captures this before the fixture goes away.
        appclock::set({});
        shutdown::reset();
        // Every answer queued with setNextAnswer must have been taken by a question; one left over
        // means an expected question never came.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
    }

    QDateTime clockNow{QDate(2024, 5, 1), QTime(8, 0, 0)};
    // Calls TV1_Click and ShowCommand directly after setting the current item, so the list and the
    // enabled actions follow the node without a mouse event.
    void selectNode(const QString& key)
    {
        widget<QTreeWidget>(main, "TV1")->setCurrentItem(nodes::Find(widget<QTreeWidget>(main, "TV1"), key));
        main->categories()->TV1_Click();
        main->categories()->ShowCommand();
    }
    // Column 0 holds the name with the article count, as in "诗歌[2]".
    QString node(const QString& key) { return nodes::Find(widget<QTreeWidget>(main, "TV1"), key)->text(0); }
    // The ID is read from the panel's caption before CmdADUP0 saves, and is later matched against
    // column 0 of the list.
    QString newArticle(const QString& title, const QString& body)
    {
        triggerAction(main, "AddCode");
        FrmContent* panel = main->articles()->form();
        const QString id = panel->captionId();
        widget<QLineEdit>(panel, "txtTitle")->setText(title);
        widget<QPlainTextEdit>(panel, "txtContent")->setPlainText(body);
        QTest::mouseClick(widget<Button>(panel, "CmdADUP0"), Qt::LeftButton);
        // Two new forms in one second may draw the same number; keep the IDs apart.
        clockNow = clockNow.addSecs(1);
        return id;
    }
    // The plain click first makes the row current before the double click opens it.
    void doubleClickRow(int row)
    {
        QTreeWidget* list = widget<QTreeWidget>(main, "Lv1");
        // The centre of the row's rectangle is in viewport coordinates, which is where the clicks
        // are sent.
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    DataFolder folder;
    FrmMain* main = nullptr;
};

TEST_F(MainWindowArticlesTest, CreateOpenEditStepAndDeleteAnArticle)
{
    // The new category and its sub-category appear in the tree under the keys Board_1 and Class_2,
    // which the checks below use.
    ASSERT_TRUE(NewBoard(QStringLiteral("文学"), main->categories()->views()));
    ASSERT_TRUE(NewClass(QString::number(GetBoardID(QStringLiteral("文学"))), QStringLiteral("诗歌"),
                         main->categories()->views()));
    selectNode(QStringLiteral("Class_2"));
    // With a sub-category selected, AddCode becomes enabled.
    EXPECT_TRUE(action(main, "AddCode")->isEnabled());

    const QString first = newArticle(QStringLiteral("静夜思"), QStringLiteral("床前明月光"));
    const QString second = newArticle(QStringLiteral("春晓"), QStringLiteral("春眠不觉晓"));
    ASSERT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 2);
    // The newest article is listed first, so the second one saved sits in row 0.
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0)->text(0), second);
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0)->text(2), QStringLiteral("文学 - 诗歌"));
    EXPECT_EQ(node(QStringLiteral("Class_2")), QStringLiteral("诗歌[2]"));
    // The category's count includes its sub-category's articles, so both nodes show 2.
    EXPECT_EQ(node(QStringLiteral("Board_1")), QStringLiteral("文学[2]"));
    EXPECT_TRUE(Global::DataChanged);

    // The same form serves every opening of the panel, so this pointer still holds the opened
    // article after the double click.
    FrmContent* panel = main->articles()->form();
    doubleClickRow(0);
    ASSERT_TRUE(main->articles()->isPanelOpen());
    EXPECT_EQ(widget<QLineEdit>(panel, "txtTitle")->text(), QStringLiteral("春晓"));
    EXPECT_EQ(widget<QComboBox>(panel, "CbClass")->currentText(), QStringLiteral("诗歌"));
    // Row 0 is the newest article, so the next link names the older one, 静夜思.
    EXPECT_EQ(widget<LinkLabel>(panel, "Lbl_Next")->text(), QStringLiteral("静夜思"));

    widget<QLineEdit>(panel, "txtTitle")->setText(QStringLiteral("春晓（孟浩然）"));
    // The update click raises two questions; answered Yes and then No, it leaves the panel open.
    msgbox::setNextAnswer(msgbox::Yes);
    msgbox::setNextAnswer(msgbox::No);
    QTest::mouseClick(widget<Button>(panel, "CmdADUP1"), Qt::LeftButton);
    EXPECT_TRUE(main->articles()->isPanelOpen());

    // The previous link now shows the changed title, which proves the rename was saved before the
    // step.
    QTest::mouseClick(widget<LinkLabel>(panel, "Lbl_Next"), Qt::LeftButton);
    EXPECT_EQ(panel->captionId(), first);
    EXPECT_EQ(widget<QPlainTextEdit>(panel, "txtContent")->toPlainText(), QStringLiteral("床前明月光"));
    EXPECT_EQ(widget<LinkLabel>(panel, "Lbl_Previous")->text(), QStringLiteral("春晓（孟浩然）"));

    // Yes confirms the delete; the panel closes and the sub-category's count falls from 2 to 1.
    msgbox::setNextAnswer(msgbox::Yes);
    QTest::mouseClick(widget<Button>(panel, "CmdDel"), Qt::LeftButton);
    EXPECT_FALSE(main->articles()->isPanelOpen());
    EXPECT_EQ(node(QStringLiteral("Class_2")), QStringLiteral("诗歌[1]"));

    // The toolbar's delete takes the row chosen in the list.
    selectNode(QStringLiteral("Tavix_"));
    // The root lists every article, and one is left.
    ASSERT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 1);
    EXPECT_EQ(widget<QLabel>(main, "Lbl_CodeTotal")->text(), QStringLiteral("1"));
    // Selecting the row is what enables DelCode.
    QTest::mouseClick(widget<QTreeWidget>(main, "Lv1")->viewport(), Qt::LeftButton, {},
                      widget<QTreeWidget>(main, "Lv1")
                          ->visualItemRect(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0))
                          .center());
    ASSERT_TRUE(action(main, "DelCode")->isEnabled());
    msgbox::setNextAnswer(msgbox::Yes);
    triggerAction(main, "DelCode");
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 0);
    // The count falls to 0 on both the sub-category and its parent category.
    EXPECT_EQ(node(QStringLiteral("Class_2")), QStringLiteral("诗歌[0]"));
    EXPECT_EQ(node(QStringLiteral("Board_1")), QStringLiteral("文学[0]"));
}

TEST_F(MainWindowArticlesTest, RemovingACategoryPutsThePanelAwayAndListsTheNextNode)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("A"), main->categories()->views()));
    selectNode(QStringLiteral("Board_1"));
    // This article sits directly in the category, with no sub-category.
    newArticle(QStringLiteral("t"), QStringLiteral("c"));
    doubleClickRow(0);
    ASSERT_TRUE(main->articles()->isPanelOpen());
    // Yes answers the question before the category is removed.
    msgbox::setNextAnswer(msgbox::Yes);
    triggerAction(main, "DelBoard");
    EXPECT_FALSE(main->articles()->isPanelOpen());
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 0);
    // The only category is gone, so the category combo is left empty.
    EXPECT_EQ(widget<QComboBox>(main, "CbBoard")->count(), 0);
}

} // namespace
