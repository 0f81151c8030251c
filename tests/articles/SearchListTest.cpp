// SPDX-License-Identifier: MIT
// The search statement and the list of its hits: the statement forms, the counts and page links
// for a few and for many hits, no hits, and a page past the last.
#include "ArticleFixture.h"
#include "Widgets.h"
#include "articles/FindList.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "store/SearchStore.h"

#include <QLabel>
#include <QLineEdit>

namespace {

TEST(SearchStatement, FormsOfTheCondition)
{
    search::Request r;
    r.keyword = QStringLiteral("rain");
    r.field = search::Field::Title;
    r.fuzzy = true;
    r.byBoard = true;
    r.boardId = 3;
    EXPECT_EQ(search::Statement(r),
              QStringLiteral("Select * FROM [Article] WHERE (Title Like '%rain%') AND (BoardID=3)"));

    r = {};
    r.keyword = QStringLiteral("rain");
    r.field = search::Field::All;
    r.fuzzy = false;
    EXPECT_EQ(search::Statement(r),
              QStringLiteral("Select * FROM [Article] WHERE ((Title='rain') OR (Content='rain'))"));

    r.fuzzy = true;
    r.field = search::Field::Content;
    r.byBoard = r.byClass = true;
    r.boardId = 2;
    r.classId = 7;
    EXPECT_EQ(search::Statement(r),
              QStringLiteral(
                  "Select * FROM [Article] WHERE (Content Like '%rain%') AND (BoardID=2) AND (ClassID=7)"));
    r.field = search::Field::All;
    r.byBoard = r.byClass = false;
    EXPECT_EQ(
        search::Statement(r),
        QStringLiteral("Select * FROM [Article] WHERE ((Title Like '%rain%') OR (Content Like '%rain%'))"));
}

class SearchListTest : public ArticleFixture
{
protected:
    QString fuzzyTitle(const QString& k)
    {
        search::Request r;
        r.keyword = k;
        return search::Statement(r);
    }
    QStringList titles()
    {
        QStringList out;
        for (int i = 0; i < Lv1.topLevelItemCount(); ++i)
            out << Lv1.topLevelItem(i)->text(1);
        return out;
    }
    bool linksEnabled(bool first, bool previous, bool next, bool last)
    {
        return widget<LinkLabel>(bar, "Lbl_FirstPage")->isEnabled() == first &&
               widget<LinkLabel>(bar, "Lbl_PreviousPage")->isEnabled() == previous &&
               widget<LinkLabel>(bar, "Lbl_NextPage")->isEnabled() == next &&
               widget<LinkLabel>(bar, "Lbl_LastPage")->isEnabled() == last;
    }

    QTreeWidget Lv1;
    FrmPage bar;
};

TEST_F(SearchListTest, FuzzyAndExactTitleSearch)
{
    subBoard(board(QStringLiteral("天气")), QStringLiteral("雨"));
    add(QStringLiteral("天气"), {}, QStringLiteral("Rainy Day"));
    add(QStringLiteral("天气"), {}, QStringLiteral("Spring rain"));
    add(QStringLiteral("天气"), {}, QStringLiteral("rain"));
    add(QStringLiteral("天气"), {}, QStringLiteral("Sunny"));
    EXPECT_EQ(ShowFindList(fuzzyTitle(QStringLiteral("rain")), &Lv1, 1, bar), 3);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Rainy Day"), QStringLiteral("Spring rain"),
                                     QStringLiteral("rain")})); // the engine's order
    EXPECT_EQ(Lv1.topLevelItem(0)->text(2), QStringLiteral("天气 - 不分类别"));

    search::Request exact;
    exact.keyword = QStringLiteral("rain");
    exact.fuzzy = false;
    EXPECT_EQ(ShowFindList(search::Statement(exact), &Lv1, 1, bar), 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("rain")});
    // 1 hit at 30 a page: 0.03 rounds to 0, the page box stays enabled; no link leads anywhere.
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("1"));
    EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QStringLiteral("1"));
    EXPECT_TRUE(widget<QLineEdit>(bar, "Txt_Page")->isEnabled());
    EXPECT_TRUE(linksEnabled(false, false, false, false));
}

TEST_F(SearchListTest, ManyHitsArePagedAndPagePastTheEndShowsTheLast)
{
    board(QStringLiteral("诗"));
    for (int i = 0; i < 45; ++i)
        add(QStringLiteral("诗"), {}, QStringLiteral("春雨 %1").arg(i));
    add(QStringLiteral("诗"), {}, QStringLiteral("秋风"));
    const QString sql = fuzzyTitle(QStringLiteral("春雨"));

    EXPECT_EQ(ShowFindList(sql, &Lv1, 1, bar), 30);
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("45"));
    EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QStringLiteral("2"));
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_NowPage")->text(), QStringLiteral("30"));
    EXPECT_TRUE(widget<QLineEdit>(bar, "Txt_Page")->isEnabled()); // 1.5 rounds to 2
    EXPECT_TRUE(linksEnabled(false, false, true, true));

    EXPECT_EQ(ShowFindList(sql, &Lv1, 2, bar), 15);
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_NowPage")->text(), QStringLiteral("15"));
    EXPECT_EQ(titles().first(), QStringLiteral("春雨 30"));
    EXPECT_TRUE(linksEnabled(true, true, false, false));

    EXPECT_EQ(ShowFindList(sql, &Lv1, 9, bar), 15);
    EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QStringLiteral("2"));
}

TEST_F(SearchListTest, NoHitsZeroTheCounts)
{
    board(QStringLiteral("诗"));
    add(QStringLiteral("诗"), {}, QStringLiteral("春雨"));
    ShowFindList(fuzzyTitle(QStringLiteral("春")), &Lv1, 1, bar);
    EXPECT_EQ(ShowFindList(fuzzyTitle(QStringLiteral("夏")), &Lv1, 1, bar), 0);
    EXPECT_EQ(Lv1.topLevelItemCount(), 0);
    for (QLabel* count : {widget<QLabel>(bar, "LbRecordNum"), widget<QLabel>(bar, "LbPage"),
                          widget<QLabel>(bar, "Lbl_NowPage")})
        EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_FALSE(widget<QLineEdit>(bar, "Txt_Page")->isEnabled());
    EXPECT_TRUE(linksEnabled(false, false, false, false));
}

} // namespace
