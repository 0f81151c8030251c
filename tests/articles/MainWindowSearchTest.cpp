// SPDX-License-Identifier: MIT
// The search panel in the main window: opened from the toolbar, a keyword with an apostrophe, hits
// paged through with the page links, narrowed to a category, a search over an open article and
// with a category removed meanwhile, a tree click that leaves the search, and "包括附件" reaching
// the text read from an attachment.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ArticleRecord.h"
#include "articles/FraSearch.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "articles/HitHighlight.h"
#include "articles/LinkLabel.h"
#include "articles/ReadingView.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "controls/XpCheckBox.h"
#include "controls/XpComboBox.h"
#include "platform/ui/MsgBox.h"
#include "store/AttachmentStore.h"
#include "store/AttachmentText.h"
#include "store/Global.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class MainWindowSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shutdown::reset();
        folder.createDataFile();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        msgbox::takeShown();
        ASSERT_TRUE(NewBoard(QStringLiteral("文学"), main->categories()->views()));
        ASSERT_TRUE(NewClass(QString::number(GetBoardID(QStringLiteral("文学"))), QStringLiteral("诗歌"),
                             main->categories()->views()));
        ASSERT_TRUE(NewBoard(QStringLiteral("杂记"), main->categories()->views()));
        for (int i = 0; i < 32; ++i)
            save(QStringLiteral("文学"), QStringLiteral("诗歌"), QStringLiteral("春雨 %1").arg(i));
        for (int i = 0; i < 3; ++i)
            save(QStringLiteral("杂记"), QString(), QStringLiteral("杂记春雨 %1").arg(i));
        save(QStringLiteral("杂记"), QString(), QStringLiteral("ONeil 的剧本"));
        selectNode(QStringLiteral("Tavix_"));
        main->ShowInfo();
    }
    void TearDown() override
    {
        Global::DataChanged = false;
        delete main;
        shutdown::reset();
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
    }

    void save(const QString& board, const QString& cls, const QString& title)
    {
        const QString id = QStringLiteral("2024%1").arg(++serial, 12, 10, QLatin1Char('0'));
        ASSERT_TRUE(SaveArticle(id, board, cls, title, {}, {}, {}, QStringLiteral("正文"),
                                widget<QTreeWidget>(main, "TV1"), true));
    }
    void selectNode(const QString& key)
    {
        widget<QTreeWidget>(main, "TV1")->setCurrentItem(nodes::Find(widget<QTreeWidget>(main, "TV1"), key));
        main->categories()->TV1_Click();
        main->categories()->ShowCommand();
    }
    void find(const QString& keyword)
    {
        panel()->keywordBox()->setText(keyword);
        panel()->CmdFind_Click();
    }
    void chooseBoard(int index)
    {
        panel()->boardBox()->setCurrentIndex(index);
        Q_EMIT panel()->boardBox()->activated(index);
    }
    FraSearch* panel() { return main->searchPanel(); }
    QString records() { return widget<QLabel>(main, "LbRecordNum")->text(); }

    DataFolder folder;
    FrmMain* main = nullptr;
    int serial = 0;
};

TEST_F(MainWindowSearchTest, SearchPageThroughHitsNarrowAndLeaveByTheTree)
{
    triggerAction(main, "Search");
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->fieldBox()->currentText(), QStringLiteral("标题"));
    EXPECT_EQ(panel()->boardBox()->count(), 3); // 全部, 文学, 杂记
    EXPECT_EQ(panel()->classBox()->currentText(), QStringLiteral("--不分类别--"));

    // An empty keyword does nothing.
    find(QString());
    EXPECT_FALSE(main->articles()->isSearchMode());

    find(QStringLiteral("O'Neil"));
    EXPECT_EQ(panel()->keywordBox()->text(), QStringLiteral("ONeil"));
    EXPECT_TRUE(main->articles()->isSearchMode());
    ASSERT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 1);
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0)->text(1), QStringLiteral("ONeil 的剧本"));

    find(QStringLiteral("春雨"));
    EXPECT_EQ(records(), QStringLiteral("35"));
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 30);
    // The next-page link pages through the hits, not through the selected node's articles.
    QTest::mouseClick(widget<LinkLabel>(main, "Lbl_NextPage"), Qt::LeftButton);
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 5);
    EXPECT_EQ(records(), QStringLiteral("35"));
    EXPECT_EQ(panel()->keywordBox()->ListCount(), 2); // ONeil, 春雨

    // Where to look: the content holds 正文 in every article, no title does.
    panel()->fieldBox()->setCurrentIndex(1);
    EXPECT_EQ(panel()->field(), search::Field::Content);
    find(QStringLiteral("正文"));
    EXPECT_EQ(records(), QStringLiteral("36"));
    panel()->fieldBox()->setCurrentIndex(2);
    EXPECT_EQ(panel()->field(), search::Field::All);
    find(QStringLiteral("剧本"));
    EXPECT_EQ(records(), QStringLiteral("1"));
    panel()->fieldBox()->setCurrentIndex(0);

    // Narrowed to a category, then to its sub-category.
    chooseBoard(1);
    ASSERT_EQ(panel()->classBox()->count(), 2);
    find(QStringLiteral("春雨"));
    EXPECT_EQ(records(), QStringLiteral("32"));
    panel()->classBox()->setCurrentIndex(1);
    find(QStringLiteral("春雨 1"));
    EXPECT_EQ(records(), QStringLiteral("11")); // 1, 10..19

    // Closing the panel keeps the hits; a tree click leaves the search.
    QTest::mouseClick(panel()->closeImage(), Qt::LeftButton);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(records(), QStringLiteral("11"));
    selectNode(QStringLiteral("Board_3"));
    EXPECT_FALSE(main->articles()->isSearchMode());
    EXPECT_EQ(records(), QStringLiteral("4"));
}

// The page bar holds one row under an open article and two (with the search note three) under
// the list; placed while the article was open, it must take its rows back when the list shows.
TEST_F(MainWindowSearchTest, ThePageBarKeepsEveryRowInsideThePaneWhicheverViewItWasPlacedFor)
{
    auto* bar = widget<QWidget>(main, "FrmPage");
    auto inside = [&] {
        QCoreApplication::processEvents();
        EXPECT_GE(bar->height(), bar->sizeHint().height());
        EXPECT_LE(bar->geometry().bottom(), main->articles()->height() - 1);
    };
    widget<QTreeWidget>(main, "Lv1")->setCurrentItem(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0));
    main->articles()->Lv1_DblClick();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    // A status notice coming or going resizes the panes while the article is open.
    main->resize(main->size() + QSize(0, 40));
    QCoreApplication::processEvents();
    main->articles()->CmdBack_Click();
    ASSERT_FALSE(main->articles()->isPanelOpen());
    inside();

    triggerAction(main, "Search");
    find(QStringLiteral("春雨"));
    inside();
}

TEST_F(MainWindowSearchTest, SearchOverAnOpenArticleAndWithARemovedCategory)
{
    widget<QTreeWidget>(main, "Lv1")->setCurrentItem(widget<QTreeWidget>(main, "Lv1")->topLevelItem(0));
    main->articles()->Lv1_DblClick();
    ASSERT_TRUE(main->articles()->isPanelOpen());

    main->OpenSearchPanel();
    find(QStringLiteral("杂记"));
    EXPECT_FALSE(main->articles()->isPanelOpen());
    EXPECT_EQ(records(), QStringLiteral("3"));

    // The category list of the panel was filled before 杂记 went away.
    chooseBoard(2);
    selectNode(QStringLiteral("Board_3"));
    msgbox::setNextAnswer(msgbox::Yes);
    triggerAction(main, "DelBoard");
    ASSERT_EQ(nodes::Find(widget<QTreeWidget>(main, "TV1"), QStringLiteral("Board_3")), nullptr);
    msgbox::takeShown(); // the question before the removal
    find(QStringLiteral("杂记"));
    EXPECT_EQ(records(), QStringLiteral("0"));
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 0);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

TEST_F(MainWindowSearchTest, TheListSaysItHoldsHitsEscClosesThePanelAndAClickOnTheNodeLeavesTheSearch)
{
    QLabel* note = widget<QLabel>(main, "LbSearchNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());

    triggerAction(main, "Search");
    find(QStringLiteral("春雨"));
    EXPECT_EQ(records(), QStringLiteral("35"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("搜索结果：“春雨”，共 35 条"));

    // Esc in the panel closes it; the list still holds the hits and still says so, page after page.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    panel()->keywordBox()->textBox()->setFocus();
    QTest::keyClick(panel()->keywordBox()->textBox(), Qt::Key_Escape);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(main->articles()->isSearchMode());
    QTest::mouseClick(widget<LinkLabel>(main, "Lbl_NextPage"), Qt::LeftButton);
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 5);
    EXPECT_EQ(note->text(), QStringLiteral("搜索结果：“春雨”，共 35 条"));

    // A search without hits says so too.
    main->OpenSearchPanel();
    find(QStringLiteral("无此词"));
    EXPECT_EQ(note->text(), QStringLiteral("搜索结果：“无此词”，共 0 条"));
    panel()->keywordBox()->textBox()->setFocus();
    QTest::keyClick(panel()->keywordBox()->textBox(), Qt::Key_Escape);
    EXPECT_FALSE(panel()->isVisible());

    // A click on the node that is already selected (the root) lists all its articles again.
    QTreeWidget* tree = widget<QTreeWidget>(main, "TV1");
    QTreeWidgetItem* root = nodes::Find(tree, QStringLiteral("Tavix_"));
    ASSERT_EQ(tree->currentItem(), root);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
    EXPECT_FALSE(main->articles()->isSearchMode());
    EXPECT_EQ(records(), QStringLiteral("36"));
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->topLevelItemCount(), 30);
    EXPECT_TRUE(note->isHidden());
    // Clicked once more, the listed node is not listed again.
    widget<QTreeWidget>(main, "Lv1")->setCurrentItem(widget<QTreeWidget>(main, "Lv1")->topLevelItem(3));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
    EXPECT_EQ(widget<QTreeWidget>(main, "Lv1")->currentItem(),
              widget<QTreeWidget>(main, "Lv1")->topLevelItem(3));
}

TEST_F(MainWindowSearchTest, TheKeywordIsMarkedInTheReadingViewAndF3GoesThroughItsPlaces)
{
    const QString id = QStringLiteral("2024%1").arg(++serial, 12, 10, QLatin1Char('0'));
    ASSERT_TRUE(SaveArticle(id, QStringLiteral("杂记"), QString(), QStringLiteral("灯塔"), {}, {}, {},
                            QStringLiteral("<p>守望<b>灯塔</b>的人</p><p>第二座灯塔，第三座灯塔</p>"),
                            widget<QTreeWidget>(main, "TV1"), true));
    triggerAction(main, "Search");
    panel()->fieldBox()->setCurrentIndex(2); // 全部
    find(QStringLiteral("灯塔"));
    ASSERT_EQ(records(), QStringLiteral("1"));
    QTreeWidget* list = widget<QTreeWidget>(main, "Lv1");
    list->setCurrentItem(list->topLevelItem(0));
    main->articles()->Lv1_DblClick();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    FrmContent* form = main->articles()->form();
    EXPECT_EQ(form->keywordPlaces()->count(), 3);

    form->setReadingView(true);
    const HitHighlight* places = form->keywordPlaces();
    EXPECT_EQ(places->viewCount(), 3);
    EXPECT_EQ(places->viewCurrent(), 0);
    QAction* next = main->findChild<QAction*>(QStringLiteral("NextHit"));
    QAction* previous = main->findChild<QAction*>(QStringLiteral("PreviousHit"));
    ASSERT_TRUE(next && previous);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    next->trigger();
    next->trigger();
    EXPECT_EQ(places->viewCurrent(), 2);
    previous->trigger();
    EXPECT_EQ(places->viewCurrent(), 1);
    EXPECT_EQ(form->readingView()->textCursor().selectedText(), QStringLiteral("灯塔"));
    EXPECT_EQ(places->current(), 0); // the edit box under it stays where it was
}

TEST_F(MainWindowSearchTest, WithAttachmentsTheTextReadFromAFileFindsItsArticleAndPagingKeepsIt)
{
    // The text of one attachment, as the background reading stores it.
    const QString id = QStringLiteral("2024%1").arg(36, 12, 10, QLatin1Char('0')); // ONeil 的剧本
    AttachmentStore::append(id, AttachmentStore::articleBoard(id), QStringLiteral("日记.txt"),
                            QStringLiteral("txt"), QByteArray("x"));
    const QList<attachtext::Pending> files = attachtext::pending();
    ASSERT_EQ(files.size(), 1);
    attachtext::storePage(files[0], 0, QStringLiteral("海边的灯塔守望者日记"));
    attachtext::finish(files[0], attachtext::State::Done);

    triggerAction(main, "Search");
    panel()->fieldBox()->setCurrentIndex(2); // 全部
    EXPECT_EQ(panel()->attachmentsBox()->value(), XpCheckBox::Unchecked);
    find(QStringLiteral("灯塔守望"));
    EXPECT_EQ(records(), QStringLiteral("0"));

    panel()->attachmentsBox()->setValue(XpCheckBox::Checked);
    find(QStringLiteral("灯塔守望"));
    EXPECT_EQ(records(), QStringLiteral("1"));
    QTreeWidget* list = widget<QTreeWidget>(main, "Lv1");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), id);
    EXPECT_TRUE(list->topLevelItem(0)->toolTip(1).startsWith(QStringLiteral("附件“日记.txt”第 1 页：")));

    // The list keeps the whole request, so the page links page through the same hits.
    find(QStringLiteral("春雨"));
    EXPECT_EQ(records(), QStringLiteral("35"));
    QTest::mouseClick(widget<LinkLabel>(main, "Lbl_NextPage"), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(records(), QStringLiteral("35"));
}

} // namespace
