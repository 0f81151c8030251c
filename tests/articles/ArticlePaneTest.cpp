// SPDX-License-Identifier: MIT
// The right pane driven through its widgets: the empty form and the filled form, the save checks and
// questions, the links to the neighbouring articles, delete from the panel and from the list.
#include "articles/ArticlePane.h"
#include "ArticleFixture.h"
#include "Widgets.h"
#include "app/mainwindow/MainCommands.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "categories/CategoryPane.h"
#include "controls/Button.h"
#include "platform/ui/MsgBox.h"
#include "store/Settings.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Wires the command actions to the category and article panes, creates category A with
// sub-category S, loads the tree and shows the pane, so the tests drive the widgets as a user
// would.
class ArticlePaneTest : public ArticleFixture
{
protected:
    void SetUp() override
    {
        // The base fixture runs first; the steps below use the store it prepares.
        ArticleFixture::SetUp();
        // The commands are connected before any test step, so actions such as DelCode follow the
        // pane's state.
        commands.connectCategories(&categories);
        commands.connectArticles(&pane);
        // The category pane fills the form's CbBoard and CbClass, which the empty-form checks then
        // read.
        categories.setEditorBoxes(widget<QComboBox>(content(), "CbBoard"),
                                  widget<QComboBox>(content(), "CbClass"));
        // a stays 0 if NewBoard fails; the ASSERT on the next line then stops the setup.
        a = NewBoard(QStringLiteral("A"), categories.views()) ? GetBoardID(QStringLiteral("A")) : 0;
        ASSERT_TRUE(NewClass(QString::number(a), QStringLiteral("S"), categories.views()));
        // Fills TV1 and CbBoard from the store, with the given caption for the root node.
        LoadTree(widget<QTreeWidget>(categories, "TV1"), widget<QComboBox>(content(), "CbBoard"),
                 QStringLiteral("Scrivora"));
        // A fixed size and a shown window are needed for the geometry checks (x, y, width) and the
        // isVisible checks to mean anything.
        pane.resize(800, 500);
        pane.show();
        // Drains any boxes shown during setup, so each test counts only its own messages.
        msgbox::takeShown();
    }
    void TearDown() override
    {
        // Every answer queued with setNextAnswer must have been taken by a box; one left over
        // means a question the test expected was never asked.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
        ArticleFixture::TearDown();
    }

    FrmContent* content() { return widget<FrmContent>(pane, "FrmContent"); }
    QTreeWidget* list() { return widget<QTreeWidget>(pane, "Lv1"); }
    // Makes the keyed node current and runs its click handler as the tree does, then puts the page
    // box at 1 and relists, so the list always starts at its first page.
    void select(const QString& key)
    {
        widget<QTreeWidget>(categories, "TV1")
            ->setCurrentItem(nodes::Find(widget<QTreeWidget>(categories, "TV1"), key));
        categories.TV1_Click();
        widget<QLineEdit>(pane, "Txt_Page")->setText(QStringLiteral("1"));
        pane.ShowInfo();
    }
    // Saves n articles into A/S with titles t1..tn through the program's routine, then lists A.
    void fill(int n)
    {
        // Each save moves the clock on by 60 seconds, so the save times differ and the
        // newest-first order follows i; the ID is 20240501 followed by i padded to eight digits,
        // so 2 gives 2024050100000002.
        for (int i = 1; i <= n; ++i) {
            clockNow = clockNow.addSecs(60);
            ASSERT_TRUE(SaveArticle(QStringLiteral("20240501%1").arg(i, 8, 10, QLatin1Char('0')),
                                    QStringLiteral("A"), QStringLiteral("S"),
                                    i == 2
                                        ? QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五")
                                        : QStringLiteral("t%1").arg(i),
                                    QString(), QString(), QString(), QStringLiteral("c%1").arg(i),
                                    widget<QTreeWidget>(categories, "TV1"), true));
        }
        // Lists the whole of category A, which holds every article saved into S.
        select(nodes::BoardKey(a));
    }
    // Makes the row current first, because the double-click handler opens the current row in the
    // panel.
    void openRow(int row)
    {
        list()->setCurrentItem(list()->topLevelItem(row));
        pane.Lv1_DblClick();
    }
    // Drains the recorded boxes and keeps only their texts, for tests that care about the wording
    // alone.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const auto& s : msgbox::takeShown())
            texts << s.text;
        return texts;
    }

    MainCommands commands;
    CategoryPane categories;
    // Declared after categories, so the category pane already exists when this constructor
    // receives its address.
    ArticlePane pane{&categories};
    qint64 a = 0;
};

TEST_F(ArticlePaneTest, EmptyFormForANewArticle)
{
    // Selecting the Class_2 node makes A and S the boxes' choices below.
    select(QStringLiteral("Class_2"));
    // DelCode is switched on first to show that AddCode switches it off.
    commands.action(QStringLiteral("DelCode"))->setEnabled(true);
    // A stale title, which the new form must clear.
    widget<QLineEdit>(content(), "txtTitle")->setText(QStringLiteral("old"));
    pane.AddCode();
    const QString caption = content()->title();
    ASSERT_TRUE(caption.startsWith(QStringLiteral("编号：")));
    const QString id = content()->captionId();
    // Sixteen characters, of which the first fourteen read as yyyyMMddHHmmss; they must equal the
    // clock at the moment AddCode ran.
    ASSERT_EQ(id.size(), 16);
    const QDateTime drawn = QDateTime::fromString(id.left(14), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(drawn, clockNow); // the one clock, read by the library too
    EXPECT_TRUE(pane.isPanelOpen());
    // The open panel sits at the list's x, covering it.
    EXPECT_EQ(content()->x(), list()->x());
    EXPECT_TRUE(widget<Button>(content(), "CmdADUP0")->isVisible());
    EXPECT_FALSE(widget<Button>(content(), "CmdADUP1")->isVisible());
    EXPECT_FALSE(widget<Button>(content(), "CmdDel")->isVisible());
    EXPECT_FALSE(widget<Button>(content(), "CmdPrint")->isVisible());
    // On the empty form the Back button takes the row of the hidden Delete button.
    EXPECT_EQ(widget<Button>(content(), "CmdBack")->y(), widget<Button>(content(), "CmdDel")->y());
    EXPECT_FALSE(commands.action(QStringLiteral("DelCode"))->isEnabled());
    EXPECT_EQ(widget<QLineEdit>(content(), "txtTitle")->text(), QString());
    EXPECT_EQ(widget<QComboBox>(content(), "CbBoard")->currentText(), QStringLiteral("A"));
    EXPECT_EQ(widget<QComboBox>(content(), "CbClass")->currentText(), QStringLiteral("S"));
    EXPECT_EQ(widget<QLabel>(content(), "LbDateAndTime")->text(), clockNow.toString(article::DateFormat));
    for (LinkLabel* link :
         {widget<LinkLabel>(content(), "Lbl_Previous"), widget<LinkLabel>(content(), "Lbl_Next")}) {
        // The new article has no neighbours: both links read 无 and are disabled.
        EXPECT_EQ(link->text(), QStringLiteral("无"));
        EXPECT_FALSE(link->isEnabled());
    }
    EXPECT_EQ(widget<QLineEdit>(pane, "Txt_Page")->text(), QStringLiteral("1"));
    // The page bar's next link is hidden while the panel covers the list.
    EXPECT_FALSE(widget<LinkLabel>(pane, "Lbl_NextPage")->isVisible());
    // A category node picks the placeholder.
    select(nodes::BoardKey(a));
    // After a category node is selected the class box falls back to the placeholder at index 0.
    pane.AddCode();
    EXPECT_EQ(widget<QComboBox>(content(), "CbClass")->currentIndex(), 0);
    EXPECT_EQ(widget<QComboBox>(content(), "CbClass")->currentText(), NoClassPlaceholder);
}

TEST_F(ArticlePaneTest, SaveChecksTitleAndContentThenAddsAndReturnsToTheList)
{
    select(QStringLiteral("Class_2"));
    pane.AddCode();
    // Clears the changed flag, so changed() below reflects only this save.
    forgetChanges();
    const struct
    {
        const char* title;
        const char* content;
        const char* message;
    } refusals[] = {{"", "body", "标题不能为空！"}, {"   ", "", "内容不能为空！"}};
    for (const auto& r : refusals) {
        widget<QLineEdit>(content(), "txtTitle")->setText(QString::fromUtf8(r.title));
        widget<QPlainTextEdit>(content(), "txtContent")->setPlainText(QLatin1String(r.content));
        // Clicks the add button, since the save checks run behind it.
        QTest::mouseClick(widget<Button>(content(), "CmdADUP0"), Qt::LeftButton);
        const auto shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(r.message));
        EXPECT_EQ(shown[0].flags, msgbox::Critical);
        EXPECT_TRUE(pane.isPanelOpen());
    }
    // No refusal wrote a row: A still counts 0.
    EXPECT_EQ(num(a), 0);
    // A title of spaces passes the check (and is stored empty).
    widget<QLineEdit>(content(), "txtTitle")->setText(QStringLiteral("   "));
    widget<QPlainTextEdit>(content(), "txtContent")->setPlainText(QStringLiteral("body"));
    // The ID is read before the click, because a successful save closes the panel.
    const QString id = content()->captionId();
    QTest::mouseClick(widget<Button>(content(), "CmdADUP0"), Qt::LeftButton);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    EXPECT_FALSE(pane.isPanelOpen());
    // With the panel closed the page bar's next link shows again.
    EXPECT_TRUE(widget<LinkLabel>(pane, "Lbl_NextPage")->isVisible());
    EXPECT_TRUE(changed());
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), id);
    // Both tree nodes now show the new count in brackets.
    EXPECT_EQ(nodes::Find(widget<QTreeWidget>(categories, "TV1"), QStringLiteral("Class_2"))->text(0),
              QStringLiteral("S[1]"));
    EXPECT_EQ(nodes::Find(widget<QTreeWidget>(categories, "TV1"), nodes::BoardKey(a))->text(0),
              QStringLiteral("A[1]"));
}

TEST_F(ArticlePaneTest, OpenedArticleShowsItsNeighboursAndStepsThroughTheList)
{
    fill(3); // listed newest first: t3, (long title), t1
    // Row 1 is article 2, the one with the 25-character title.
    openRow(1);
    EXPECT_EQ(content()->captionId(), QStringLiteral("2024050100000002"));
    EXPECT_EQ(content()->editedId(), QStringLiteral("2024050100000002"));
    EXPECT_EQ(widget<QPlainTextEdit>(content(), "txtContent")->toPlainText(), QStringLiteral("c2"));
    EXPECT_TRUE(widget<Button>(content(), "CmdADUP1")->isVisible());
    EXPECT_FALSE(widget<Button>(content(), "CmdADUP0")->isVisible());
    EXPECT_TRUE(widget<Button>(content(), "CmdDel")->isVisible());
    EXPECT_TRUE(widget<Button>(content(), "CmdPrint")->isVisible());
    EXPECT_NE(widget<Button>(content(), "CmdBack")->y(), widget<Button>(content(), "CmdDel")->y());
    // Previous names the row above and Next the row below, so t3 and t1.
    EXPECT_EQ(widget<LinkLabel>(content(), "Lbl_Previous")->text(), QStringLiteral("t3"));
    EXPECT_EQ(widget<LinkLabel>(content(), "Lbl_Next")->text(), QStringLiteral("t1"));
    // The tooltip carries the title too.
    EXPECT_EQ(widget<LinkLabel>(content(), "Lbl_Next")->toolTip(), QStringLiteral("t1"));

    // Clicking Next opens article 1; its previous link then names article 2, cut to 20 characters
    // plus "...".
    QTest::mouseClick(widget<LinkLabel>(content(), "Lbl_Next"), Qt::LeftButton);
    EXPECT_EQ(content()->captionId(), QStringLiteral("2024050100000001"));
    EXPECT_EQ(widget<LinkLabel>(content(), "Lbl_Previous")->text(),
              QStringLiteral("一二三四五六七八九十一二三四五六七八九十..."));
    // Article 1 is the last row, so Next reads 无 and is disabled.
    EXPECT_EQ(widget<LinkLabel>(content(), "Lbl_Next")->text(), QStringLiteral("无"));
    EXPECT_FALSE(widget<LinkLabel>(content(), "Lbl_Next")->isEnabled());
    // Two clicks on Previous walk from article 1 through 2 to 3, the first row, where Previous is
    // disabled.
    QTest::mouseClick(widget<LinkLabel>(content(), "Lbl_Previous"), Qt::LeftButton);
    QTest::mouseClick(widget<LinkLabel>(content(), "Lbl_Previous"), Qt::LeftButton);
    EXPECT_EQ(content()->captionId(), QStringLiteral("2024050100000003"));
    EXPECT_FALSE(widget<LinkLabel>(content(), "Lbl_Previous")->isEnabled());
    EXPECT_TRUE(widget<LinkLabel>(content(), "Lbl_Next")->isEnabled());

    // The mouse over a link turns it red and underlined.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Sends the enter event straight to the link.
    QApplication::sendEvent(widget<LinkLabel>(content(), "Lbl_Next"), &enter);
    EXPECT_TRUE(widget<LinkLabel>(content(), "Lbl_Next")->isHot());
    EXPECT_EQ(widget<LinkLabel>(content(), "Lbl_Next")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_TRUE(widget<LinkLabel>(content(), "Lbl_Next")->font().underline());

    // The only row of a list has no neighbours.
    select(QStringLiteral("Tavix_"));
    // One article a page leaves a single row on the list.
    Settings::instance().setPageSize(1);
    pane.ShowInfo();
    openRow(0);
    EXPECT_FALSE(widget<LinkLabel>(content(), "Lbl_Previous")->isEnabled());
    EXPECT_FALSE(widget<LinkLabel>(content(), "Lbl_Next")->isEnabled());
}

// A new page size lists again at once, at the page that holds the first article shown until then,
// whether the list shows or the panel covers it.
TEST_F(ArticlePaneTest, NewPageSizeRepagesTheListAtTheFirstArticleShown)
{
    // Seven articles, so each case starts from a list it can page.
    fill(7); // newest first: 7 6 5 4 3 2 1
    struct
    {
        int size, page, newSize;
        bool panelOpen;
        QList<int> shownAfter; // the articles listed afterwards, by number
        const char* pageAfter;
        const char* pagesAfter;
    } const cases[] = {
        {3, 3, 2, false, {1}, "4", "4"}, {3, 2, 2, false, {5, 4}, "2", "4"},
        {2, 4, 3, false, {1}, "3", "3"}, {3, 3, 10, false, {7, 6, 5, 4, 3, 2, 1}, "1", "1"},
        {3, 2, 1, true, {4}, "4", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " -> " << c.newSize << " from page " << c.page);
        // Sets the old size and page and lists them; for size 3, page 3 shows only article 1, the
        // seventh row.
        Settings::instance().setPageSize(c.size);
        widget<QLineEdit>(pane, "Txt_Page")->setText(QString::number(c.page));
        pane.ShowInfo();
        // With the panel open, row 0 of the page is the article on show.
        if (c.panelOpen)
            openRow(0);
        // Only the size changes here, and no ShowInfo follows, so the relisting has to come from
        // the new setting alone.
        Settings::instance().setPageSize(c.newSize);
        QList<int> shown;
        for (int row = 0; row < list()->topLevelItemCount(); ++row)
            shown << list()->topLevelItem(row)->text(0).right(8).toInt();
        // The first article shown keeps its place: article 4 is the fourth row, so at two a page
        // it lands on page 2 (5, 4), and at one a page on page 4 of 7.
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(widget<QLineEdit>(pane, "Txt_Page")->text(), QLatin1String(c.pageAfter));
        EXPECT_EQ(widget<QLabel>(pane, "LbPage")->text(), QLatin1String(c.pagesAfter));
        EXPECT_EQ(pane.isPanelOpen(), c.panelOpen);
    }
    // Repaging asks nothing.
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

TEST_F(ArticlePaneTest, UpdateAsksTwiceAndMayStayOnThePanel)
{
    fill(1);
    openRow(0);
    // Clears the changed flag so the refused update can be seen to leave it off.
    forgetChanges();
    widget<QLineEdit>(content(), "txtTitle")->setText(QStringLiteral("changed"));
    // Answering No to the update question keeps the stored title t1.
    msgbox::setNextAnswer(msgbox::No); // update?
    QTest::mouseClick(widget<Button>(content(), "CmdADUP1"), Qt::LeftButton);
    EXPECT_EQ(column(QStringLiteral("2024050100000001"), "Title"), QStringLiteral("t1"));
    EXPECT_FALSE(changed());

    // Answers are taken in the order the boxes ask: Yes to the update, then No to going back.
    msgbox::setNextAnswer(msgbox::Yes); // update?
    msgbox::setNextAnswer(msgbox::No);  // back to the list?
    QTest::mouseClick(widget<Button>(content(), "CmdADUP1"), Qt::LeftButton);
    const auto shown = msgbox::takeShown();
    // Three boxes: the first click's update question was never drained, so it comes first, then
    // the second click's two questions.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].text, QStringLiteral("确认要更新该文章吗？"));
    EXPECT_EQ(shown[2].text, QStringLiteral("是否要返回列表？"));
    EXPECT_EQ(shown[2].flags, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);
    EXPECT_EQ(shown[2].title, QStringLiteral("提示"));
    EXPECT_EQ(column(QStringLiteral("2024050100000001"), "Title"), QStringLiteral("changed"));
    EXPECT_TRUE(changed());
    // Answering No to going back leaves the panel open on the updated article.
    EXPECT_TRUE(pane.isPanelOpen());

    // Yes to both questions stores the title again and closes the panel onto a relisted list.
    msgbox::setNextAnswer(msgbox::Yes);
    msgbox::setNextAnswer(msgbox::Yes);
    QTest::mouseClick(widget<Button>(content(), "CmdADUP1"), Qt::LeftButton);
    EXPECT_FALSE(pane.isPanelOpen());
    EXPECT_EQ(list()->topLevelItem(0)->text(1), QStringLiteral("changed"));
}

TEST_F(ArticlePaneTest, UpdateOfAVanishedArticleFailsWithItsMessage)
{
    fill(1);
    openRow(0);
    // Deletes the open article without the pane knowing, and passes no list to update.
    ASSERT_TRUE(
        DeleteArticle(QStringLiteral("2024050100000001"), widget<QTreeWidget>(categories, "TV1"), nullptr));
    // Yes to the update question; the save finds no row and says so.
    msgbox::setNextAnswer(msgbox::Yes);
    QTest::mouseClick(widget<Button>(content(), "CmdADUP1"), Qt::LeftButton);
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("确认要更新该文章吗？"), QStringLiteral("文章更新失败！")}));
    EXPECT_EQ(num(a), 0);
    // Deleting it from the panel says it is gone and shows the list as it is now.
    msgbox::setNextAnswer(msgbox::Yes);
    // Confirms the delete; the pane reports the article gone and relists, leaving no rows and a
    // closed panel.
    QTest::mouseClick(widget<Button>(content(), "CmdDel"), Qt::LeftButton);
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("你确认要删除该文章吗？"), QStringLiteral("该文章已不存在！")}));
    EXPECT_EQ(num(a), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(pane.isPanelOpen());
}

TEST_F(ArticlePaneTest, DeleteFromThePanelAndFromTheList)
{
    fill(3);
    // Row 0 is article 3, the newest.
    openRow(0);
    forgetChanges();
    // No to the delete question leaves all three articles and the changed flag untouched.
    msgbox::setNextAnswer(msgbox::No);
    QTest::mouseClick(widget<Button>(content(), "CmdDel"), Qt::LeftButton);
    EXPECT_FALSE(changed());
    EXPECT_EQ(num(a), 3);
    msgbox::setNextAnswer(msgbox::Yes);
    // Yes deletes article 3, closes the panel and clears the edited ID.
    QTest::mouseClick(widget<Button>(content(), "CmdDel"), Qt::LeftButton);
    EXPECT_EQ(num(a), 2);
    EXPECT_FALSE(pane.isPanelOpen());
    EXPECT_EQ(content()->editedId(), QString());
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_TRUE(changed());

    // From the list: a mouse-up on a row enables the toolbar's delete, which takes that row.
    QTreeWidgetItem* row = list()->topLevelItem(1);
    // Row 1 is now article 1; the click goes to the centre of its rectangle in viewport
    // coordinates.
    const QRect rect = list()->visualItemRect(row);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(commands.action(QStringLiteral("DelCode"))->isEnabled());
    // The click records the row's ID as the edited article even with the panel closed.
    EXPECT_EQ(content()->editedId(), QStringLiteral("2024050100000001"));
    msgbox::setNextAnswer(msgbox::Yes);
    // Calls the delete handler directly.
    pane.CmdDel_Click();
    EXPECT_EQ(num(a), 1);
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    // Article 2 is the only row left, and DelCode is off again once its row is gone.
    EXPECT_EQ(list()->topLevelItem(0)->text(0), QStringLiteral("2024050100000002"));
    EXPECT_FALSE(commands.action(QStringLiteral("DelCode"))->isEnabled());
}

TEST_F(ArticlePaneTest, BackAndDoubleClickCloseThePanelWithoutSavingWhenTheChangesAreLetGo)
{
    fill(1);
    // Way 0 closes with the Back button, way 1 with a double-click near the form's top edge.
    for (int way = 0; way < 2; ++way) {
        openRow(0);
        widget<QLineEdit>(content(), "txtTitle")->setText(QStringLiteral("unsaved"));
        msgbox::takeShown();
        // No to the save question lets the unsaved title go.
        msgbox::setNextAnswer(msgbox::No); // do not save
        if (way == 0)
            QTest::mouseClick(widget<Button>(content(), "CmdBack"), Qt::LeftButton);
        else
            QTest::mouseDClick(content(), Qt::LeftButton, {}, QPoint(content()->width() / 2, 3));
        // Each way asks exactly one question before it closes.
        EXPECT_EQ(msgbox::takeShown().size(), 1) << way;
        EXPECT_FALSE(pane.isPanelOpen()) << way;
        // The closed panel sits just past the list's right edge.
        EXPECT_EQ(content()->x(), list()->x() + list()->width()) << way;
        EXPECT_TRUE(widget<QLineEdit>(pane, "Txt_Page")->isVisible());
        // The let-go change never reached the store.
        EXPECT_EQ(column(QStringLiteral("2024050100000001"), "Title"), QStringLiteral("t1"));
    }
}

TEST_F(ArticlePaneTest, PageLinksAndEnterReloadAtTheBoxPage)
{
    // The size is set before fill, so the three articles list as three pages of one.
    Settings::instance().setPageSize(1);
    fill(3);
    FrmPage* bar = widget<FrmPage>(pane, "FrmPage");
    EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QStringLiteral("3"));
    const struct
    {
        LinkLabel* link;
        const char* page;
        const char* firstRow;
    } clicks[] = {{widget<LinkLabel>(bar, "Lbl_LastPage"), "3", "2024050100000001"},
                  {widget<LinkLabel>(bar, "Lbl_PreviousPage"), "2", "2024050100000002"},
                  {widget<LinkLabel>(bar, "Lbl_FirstPage"), "1", "2024050100000003"},
                  {widget<LinkLabel>(bar, "Lbl_NextPage"), "2", "2024050100000002"}};
    // Each link moves the box and relists: last shows article 1, previous article 2, first article
    // 3, and next article 2 again.
    for (const auto& c : clicks) {
        QTest::mouseClick(c.link, Qt::LeftButton);
        EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QLatin1String(c.page));
        EXPECT_EQ(list()->topLevelItem(0)->text(0), QLatin1String(c.firstRow));
    }
    // The box is emptied before typing, so the keystroke is the whole text.
    widget<QLineEdit>(bar, "Txt_Page")->clear();
    // Typing 9 is corrected at once to 3, the page count.
    QTest::keyClicks(widget<QLineEdit>(bar, "Txt_Page"), QStringLiteral("9"));
    EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QStringLiteral("3"));
    // Return relists at the box page, the last one, where the next link is off.
    QTest::keyClick(widget<QLineEdit>(bar, "Txt_Page"), Qt::Key_Return);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), QStringLiteral("2024050100000001"));
    EXPECT_FALSE(widget<LinkLabel>(bar, "Lbl_NextPage")->isEnabled());
}

} // namespace
