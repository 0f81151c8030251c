// SPDX-License-Identifier: MIT
// One page of a scope: counts, the page count's rounding, links, the page box, the three columns
// and sorting by a header.
#include "articles/ArticleList.h"
#include "ArticleFixture.h"
#include "Widgets.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "platform/ui/Units.h"
#include "store/Settings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {

class ArticleListTest : public ArticleFixture
{
protected:
    // Returns the enabled state of the first, previous, next and last page links in that order, so
    // a case can compare all four with one list such as {false, false, true, true}.
    QList<bool> links() const
    {
        return {widget<LinkLabel>(bar, "Lbl_FirstPage")->isEnabled(),
                widget<LinkLabel>(bar, "Lbl_PreviousPage")->isEnabled(),
                widget<LinkLabel>(bar, "Lbl_NextPage")->isEnabled(),
                widget<LinkLabel>(bar, "Lbl_LastPage")->isEnabled()};
    }
    // Collects column 0 of every top-level row; that column holds the article ID, so the result
    // compares directly with the IDs that add returned.
    QStringList rowIds() const
    {
        QStringList ids;
        for (int i = 0; i < Lv1.topLevelItemCount(); ++i)
            ids << Lv1.topLevelItem(i)->text(0);
        return ids;
    }
    // Clears the tree first so rows from the previous listing do not stay in front of the new
    // page; the returned value is what ShowList reports, which the cases compare with the rows on
    // the page.
    int list(const QString& first, const QString& second, int page)
    {
        Lv1.clear();
        return ShowList(first, second, &Lv1, page, bar);
    }

    // Both widgets live as long as the test, so the bar keeps its labels from one listing to the
    // next; that is why the empty-scope test checks that each label is written again.
    QTreeWidget Lv1;
    FrmPage bar;
};

TEST_F(ArticleListTest, PagesCountsAndLinksFollowTheScopeSize)
{
    // Scopes of 65, 30, 20, 15 and 10 articles at 30 a page.
    const int sizes[] = {65, 30, 20, 15, 10};
    // Board IDs in the same order as sizes, so the index that std::find gives below also picks the
    // right board.
    QList<qint64> ids;
    // Article IDs of each scope in save order, keyed by the scope's size, which is unique among
    // the five.
    QMap<int, QStringList> added;
    for (int size : sizes) {
        const QString name = QStringLiteral("C%1").arg(size);
        ids << board(name);
        for (int i = 0; i < size; ++i)
            added[size] << add(name, QString(), QStringLiteral("t%1").arg(i));
    }
    // pages is the LbPage text, rows the rows on the page, links the four link states, box the
    // page box text and boxEnabled its state.
    const struct
    {
        int size;
        int page;
        const char* pages;
        int rows;
        QList<bool> links;
        const char* box;
        bool boxEnabled;
    } cases[] = {
        {65, 1, "3", 30, {false, false, true, true}, "1", true},
        {65, 2, "3", 30, {true, true, true, true}, "2", true},
        {65, 3, "3", 5, {true, true, false, false}, "3", true},
        {30, 1, "1", 30, {false, false, false, false}, "1", true},
        // 20/30 = 0.67 rounds to 1: the box stays enabled although there is one page.
        {20, 1, "1", 20, {false, false, false, false}, "1", true},
        // 15/30 = 0.5 rounds to the even 0, 10/30 = 0.33 to 0: the box is disabled.
        {15, 1, "1", 15, {false, false, false, false}, "1", false},
        {10, 1, "1", 10, {false, false, false, false}, "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " articles, page " << c.page);
        // Position of the case's scope in sizes; a size of 20 gives index 2, the third board.
        const int index = int(std::find(std::begin(sizes), std::end(sizes), c.size) - std::begin(sizes));
        // A first argument of "0" with a board ID as the second lists that whole board.
        EXPECT_EQ(list(QStringLiteral("0"), QString::number(ids[index]), c.page), c.rows);
        // LbRecordNum holds the scope's total, LbPage the page count and Lbl_NowPage the rows on
        // this page; for 65 articles on page 3 these are 65, 3 and 5.
        EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QString::number(c.size));
        EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QLatin1String(c.pages));
        EXPECT_EQ(widget<QLabel>(bar, "Lbl_NowPage")->text(), QString::number(c.rows));
        EXPECT_EQ(links(), c.links);
        EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QLatin1String(c.box));
        EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->isEnabled(), c.boxEnabled);
        // Newest first: the page holds the saved articles in reverse, from (page-1)*30 on.
        QStringList expected = added[c.size];
        // Reversed, index 0 is the last saved article; for 65 articles, page 3 starts at index 60
        // and mid keeps the five left, t4 down to t0.
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(rowIds(), expected.mid((c.page - 1) * 30, 30));
    }
}

TEST_F(ArticleListTest, PageCountRoundsUpAndTheBoxFollowsBankersRounding)
{
    // 9 articles: 1.5 rounds to 2, 4.5 to the even 4 (still five pages), 0.5 to the even 0 (box off).
    const qint64 id = board(QStringLiteral("A"));
    // Nine articles in one board, so only the page size changes from case to case.
    for (int i = 0; i < 9; ++i)
        add(QStringLiteral("A"), QString(), QStringLiteral("t"));
    // The box cases: 9/4 = 2.25 gives three pages and rounds to 2, so the box is on; 9/9 = 1.0
    // gives one page and stays 1, so the box is on.
    const struct
    {
        const char* pageSize;
        const char* pages;
        bool boxEnabled;
    } cases[] = {{"6", "2", true}, {"2", "5", true}, {"18", "1", false}, {"4", "3", true}, {"9", "1", true}};
    for (const auto& c : cases) {
        // The page size goes through Settings rather than an argument, and each case sets its own
        // before listing.
        Settings::instance().setPageSize(QByteArray(c.pageSize).toInt());
        list(QStringLiteral("0"), QString::number(id), 1);
        EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QLatin1String(c.pages))
            << "page size " << c.pageSize;
        EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->isEnabled(), c.boxEnabled)
            << "page size " << c.pageSize;
    }
}

TEST_F(ArticleListTest, ColumnsShowIdTitleInYellowAndCategoryNames)
{
    const qint64 a = board(QStringLiteral("Poems"));
    subBoard(a, QStringLiteral("Tang"));
    const QString plain = add(QStringLiteral("Poems"), NoClassPlaceholder, QStringLiteral("静夜思"));
    const QString filed = add(QStringLiteral("Poems"), QStringLiteral("Tang"), QStringLiteral("春晓"));
    // Sets up the headers before listing, so the header checks below read what SetupArticleList
    // wrote.
    SetupArticleList(&Lv1);
    // "0" and "0" list the whole store, which holds both articles.
    ASSERT_EQ(list(QStringLiteral("0"), QStringLiteral("0"), 1), 2);
    QTreeWidgetItem* header = Lv1.headerItem();
    // Column 0 shows its Chinese caption while KeyRole holds the field name, and column 2 keeps
    // its caption in TagRole.
    EXPECT_EQ(header->text(0), QStringLiteral("编号"));
    EXPECT_EQ(header->data(0, articlelist::KeyRole).toString(), QStringLiteral("ID"));
    EXPECT_EQ(header->data(1, articlelist::KeyRole).toString(), QStringLiteral("Title"));
    EXPECT_EQ(header->data(2, articlelist::TagRole).toString(), QStringLiteral("类别"));
    const struct
    {
        QString id, title, category;
    } rows[] = {{filed, QStringLiteral("春晓"), QStringLiteral("Poems - Tang")},
                {plain, QStringLiteral("静夜思"), QStringLiteral("Poems - 不分类别")}};
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* row = Lv1.topLevelItem(i);
        EXPECT_EQ(row->text(0), rows[i].id);
        EXPECT_EQ(row->text(1), rows[i].title);
        EXPECT_EQ(row->text(2), rows[i].category);
        // Every title cell is drawn in pure yellow, and every row carries an icon in column 0.
        EXPECT_EQ(row->foreground(1).color(), QColor(255, 255, 0));
        EXPECT_FALSE(row->icon(0).isNull());
    }
    // A sub-category scope lists only its own articles.
    EXPECT_EQ(list(QString::number(a), QString::number(GetClassID(QStringLiteral("Tang"))), 1), 1);
    EXPECT_EQ(rowIds(), QStringList{filed});
}

TEST_F(ArticleListTest, OnlyTheWholeStoreWritesTheStoreCount)
{
    const qint64 a = board(QStringLiteral("A"));
    board(QStringLiteral("B"));
    add(QStringLiteral("A"), QString(), QStringLiteral("x"));
    add(QStringLiteral("B"), QString(), QStringLiteral("y"));
    list(QStringLiteral("0"), QStringLiteral("0"), 1);
    // Listing the whole store writes its total, 2, to Lbl_CodeTotal.
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_CodeTotal")->text(), QStringLiteral("2"));
    // A third article makes the store total 3; listing only A must leave Lbl_CodeTotal at 2 while
    // LbRecordNum shows A's own 2.
    add(QStringLiteral("A"), QString(), QStringLiteral("z"));
    list(QStringLiteral("0"), QString::number(a), 1);
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_CodeTotal")->text(), QStringLiteral("2"));
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("2"));
}

TEST_F(ArticleListTest, EmptyScopeAndOutOfRangePagesLeaveTheBarSound)
{
    const qint64 a = board(QStringLiteral("A"));
    const qint64 empty = board(QStringLiteral("Empty"));
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("A"), QString(), QStringLiteral("t"));
    // Lists A first so the bar holds counts of 3, which the empty listing must overwrite.
    list(QStringLiteral("0"), QString::number(a), 1);
    // An empty scope shows zero counts and no way to page, not the counts of the list before.
    EXPECT_EQ(list(QStringLiteral("0"), QString::number(empty), 1), 0);
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("0"));
    EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QStringLiteral("0"));
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_NowPage")->text(), QStringLiteral("0"));
    // With zero pages the box still reads 1, not 0.
    EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QStringLiteral("1"));
    for (const char* link : {"Lbl_FirstPage", "Lbl_PreviousPage", "Lbl_NextPage", "Lbl_LastPage"})
        EXPECT_FALSE(widget<LinkLabel>(bar, link)->isEnabled()) << link;
    // Page 0 (an emptied box) reads as page 1; a page past the end shows no rows.
    EXPECT_EQ(list(QStringLiteral("0"), QString::number(a), 0), 3);
    EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QStringLiteral("1"));
    // At one article a page the three articles make three pages; asking for page 7 gives no rows
    // and the box is set back to 3, the last page.
    Settings::instance().setPageSize(1);
    EXPECT_EQ(list(QStringLiteral("0"), QString::number(a), 7), 0);
    EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QStringLiteral("3"));
}

TEST_F(ArticleListTest, PageBoxRepairsWhatIsTyped)
{
    const struct
    {
        const char* pages;
        const char* typed;
        const char* result;
    } cases[] = {
        {"3", "abc", "1"}, {"3", "0", "1"}, {"3", "-2", "1"}, {"3", "9", "3"},
        {"3", "2", "2"},   {"3", "", ""},   {"", "5", "5"}, // no list yet: nothing to clamp to
    };
    for (const auto& c : cases) {
        // Writes a page count into LbPage by hand, standing in for a listing.
        widget<QLabel>(bar, "LbPage")->setText(QLatin1String(c.pages));
        // Starts each case from the same box text, so the typed value is the only change.
        widget<QLineEdit>(bar, "Txt_Page")->setText(QStringLiteral("1"));
        widget<QLineEdit>(bar, "Txt_Page")->setText(QLatin1String(c.typed));
        EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QLatin1String(c.result)) << c.typed;
    }
}

TEST_F(ArticleListTest, HeaderClicksSortAscendingThenDescending)
{
    board(QStringLiteral("A"));
    // Saved in the order b, a, c, so a sorted list differs from the save order.
    for (const char* title : {"b", "a", "c"})
        add(QStringLiteral("A"), QString(), QLatin1String(title));
    SetupArticleList(&Lv1);
    list(QStringLiteral("0"), QStringLiteral("0"), 1);
    // Reads column 1, the titles, of each row in their current order.
    auto titles = [this] {
        QStringList t;
        for (int i = 0; i < Lv1.topLevelItemCount(); ++i)
            t << Lv1.topLevelItem(i)->text(1);
        return t;
    };
    QTreeWidgetItem* header = Lv1.headerItem();
    // A first click on the title header sorts ascending and adds △ to its caption.
    SortArticleList(&Lv1, 1);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(header->text(1), QStringLiteral("标题 △"));
    // A second click on the same header reverses the order and shows ▽.
    SortArticleList(&Lv1, 1);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(header->text(1), QStringLiteral("标题 ▽"));
    // Another header keeps the order and takes the arrow; the title header gets its text back.
    SortArticleList(&Lv1, 0);
    EXPECT_EQ(header->text(0), QStringLiteral("编号 ▽"));
    EXPECT_EQ(header->text(1), QStringLiteral("标题"));
    // IDs compare as text, and the order stays descending, so the first row's ID sorts after the
    // last one's.
    EXPECT_GT(Lv1.topLevelItem(0)->text(0), Lv1.topLevelItem(2)->text(0));
}

} // namespace
