// SPDX-License-Identifier: MIT
// The search request and the list of its hits: the statement forms the store makes of a request,
// the request the search panel sends, the counts and page links for a few and for many hits, no
// hits, and a page past the last.
#include "ArticleFixture.h"
#include "Widgets.h"
#include "articles/FindList.h"
#include "articles/FraSearch.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "controls/XpComboBox.h"
#include "store/SearchStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

// The statement the store makes of a request: every field, fuzzy and exact, with and without the
// category scope, byte for byte.
TEST(SearchStatement, RequestGivesTheStatementOfEachForm)
{
    using search::Field;
    // Fuzzy wraps the keyword in % for Like and exact compares with =. All joins the title and
    // content tests with OR inside an outer pair of parentheses. Each scope adds an AND clause,
    // board before class. Example: Content, fuzzy, board 2, class 7 gives "(Content Like '%rain%')
    // AND (BoardID=2) AND (ClassID=7)".
    const struct
    {
        Field field;
        bool fuzzy;
        qint64 board, cls; // 0: not narrowed
        const char* statement;
    } cases[] = {
        {Field::Title, true, 0, 0, "Select * FROM [Article] WHERE (Title Like '%rain%')"},
        {Field::Content, true, 0, 0, "Select * FROM [Article] WHERE (Content Like '%rain%')"},
        {Field::All, true, 0, 0,
         "Select * FROM [Article] WHERE ((Title Like '%rain%') OR (Content Like '%rain%'))"},
        {Field::Title, false, 0, 0, "Select * FROM [Article] WHERE (Title='rain')"},
        {Field::Content, false, 0, 0, "Select * FROM [Article] WHERE (Content='rain')"},
        {Field::All, false, 0, 0, "Select * FROM [Article] WHERE ((Title='rain') OR (Content='rain'))"},
        {Field::Title, true, 3, 0, "Select * FROM [Article] WHERE (Title Like '%rain%') AND (BoardID=3)"},
        {Field::Content, true, 2, 7,
         "Select * FROM [Article] WHERE (Content Like '%rain%') AND (BoardID=2) AND (ClassID=7)"},
        {Field::All, false, 0, 7,
         "Select * FROM [Article] WHERE ((Title='rain') OR (Content='rain')) AND (ClassID=7)"},
    };
    for (const auto& c : cases) {
        search::Request r;
        r.keyword = QStringLiteral("rain");
        r.field = c.field;
        r.fuzzy = c.fuzzy;
        // Each scope flag is derived from a non-zero ID, so a case cannot switch a scope on
        // without an ID or give an ID while the scope is off.
        r.byBoard = c.board != 0;
        r.boardId = c.board;
        r.byClass = c.cls != 0;
        r.classId = c.cls;
        EXPECT_EQ(search::Statement(r), QString::fromUtf8(c.statement));
    }
}

// A keyword that did not pass ChkStr cannot end its literal early: its apostrophe is doubled.
TEST(SearchStatement, ApostropheInTheKeywordStaysInsideTheLiteral)
{
    // A fresh Request searches titles fuzzily, as the first expectation shows. The second
    // statement reuses it as exact over both fields, and the apostrophe is doubled in each
    // literal.
    search::Request r;
    r.keyword = QStringLiteral("O'Neil");
    EXPECT_EQ(search::Statement(r), QStringLiteral("Select * FROM [Article] WHERE (Title Like '%O''Neil%')"));
    r.fuzzy = false;
    r.field = search::Field::All;
    EXPECT_EQ(search::Statement(r),
              QStringLiteral("Select * FROM [Article] WHERE ((Title='O''Neil') OR (Content='O''Neil'))"));
}

// Fixture that keeps one list and one page bar across calls, so each test also sees what a later
// ShowFindList leaves from an earlier one. titles() reads column 1 of every row; linksEnabled() is
// true only when all four page links match the given states.
class SearchListTest : public ArticleFixture
{
protected:
    // Relies on the defaults of a fresh Request being a fuzzy title search.
    static search::Request fuzzyTitle(const QString& k)
    {
        search::Request r;
        r.keyword = k;
        return r;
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
    // Three of the four titles contain "rain" in some letter case. "Sunny" must not be listed.
    subBoard(board(QStringLiteral("天气")), QStringLiteral("雨"));
    add(QStringLiteral("天气"), {}, QStringLiteral("Rainy Day"));
    add(QStringLiteral("天气"), {}, QStringLiteral("Spring rain"));
    add(QStringLiteral("天气"), {}, QStringLiteral("rain"));
    add(QStringLiteral("天气"), {}, QStringLiteral("Sunny"));
    EXPECT_EQ(ShowFindList(fuzzyTitle(QStringLiteral("rain")), &Lv1, 1, bar), 3);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Rainy Day"), QStringLiteral("Spring rain"),
                                     QStringLiteral("rain")})); // the engine's order
    // Column 2 joins the category and the sub-category; an article filed without a sub-category
    // shows 不分类别.
    EXPECT_EQ(Lv1.topLevelItem(0)->text(2), QStringLiteral("天气 - 不分类别"));

    search::Request exact;
    exact.keyword = QStringLiteral("rain");
    exact.fuzzy = false;
    EXPECT_EQ(ShowFindList(exact, &Lv1, 1, bar), 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("rain")});
    // 1 hit at 30 a page: 0.03 rounds to 0, the page box stays enabled; no link leads anywhere.
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("1"));
    EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QStringLiteral("1"));
    EXPECT_TRUE(widget<QLineEdit>(bar, "Txt_Page")->isEnabled());
    // With a single page there is nowhere to go, so all four links are disabled.
    EXPECT_TRUE(linksEnabled(false, false, false, false));
}

// Forty-five titles match and one does not. At 30 a page, 45 hits make 2 pages: page 1 lists 30
// and page 2 lists 15.
TEST_F(SearchListTest, ManyHitsArePagedAndPagePastTheEndShowsTheLast)
{
    board(QStringLiteral("诗"));
    for (int i = 0; i < 45; ++i)
        add(QStringLiteral("诗"), {}, QStringLiteral("春雨 %1").arg(i));
    add(QStringLiteral("诗"), {}, QStringLiteral("秋风"));
    const search::Request spring = fuzzyTitle(QStringLiteral("春雨"));

    EXPECT_EQ(ShowFindList(spring, &Lv1, 1, bar), 30);
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("45"));
    EXPECT_EQ(widget<QLabel>(bar, "LbPage")->text(), QStringLiteral("2"));
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_NowPage")->text(), QStringLiteral("30"));
    EXPECT_TRUE(widget<QLineEdit>(bar, "Txt_Page")->isEnabled()); // 1.5 rounds to 2
    // On the first page only next and last lead anywhere.
    EXPECT_TRUE(linksEnabled(false, false, true, true));

    EXPECT_EQ(ShowFindList(spring, &Lv1, 2, bar), 15);
    EXPECT_EQ(widget<QLabel>(bar, "Lbl_NowPage")->text(), QStringLiteral("15"));
    // The second page starts with the 31st hit, "春雨 30", because the hits come back in the order
    // the articles were added.
    EXPECT_EQ(titles().first(), QStringLiteral("春雨 30"));
    EXPECT_TRUE(linksEnabled(true, true, false, false));

    // Asking for page 9 of 2 shows the last page, and the page box is set back to 2.
    EXPECT_EQ(ShowFindList(spring, &Lv1, 9, bar), 15);
    EXPECT_EQ(widget<QLineEdit>(bar, "Txt_Page")->text(), QStringLiteral("2"));
}

// The panel sends what was asked for, not a statement; the list pages through the hits from it.
TEST_F(SearchListTest, PanelSendsTheRequestAndTheListPagesFromIt)
{
    // Thirty-five titles lie under 绝句. One matching title has no sub-category and one lies in
    // another category; both fall outside the scope.
    const qint64 poems = board(QStringLiteral("诗"));
    const qint64 quatrains = subBoard(poems, QStringLiteral("绝句"));
    board(QStringLiteral("杂记"));
    for (int i = 0; i < 35; ++i)
        add(QStringLiteral("诗"), QStringLiteral("绝句"), QStringLiteral("春雨 %1").arg(i));
    add(QStringLiteral("诗"), {}, QStringLiteral("春雨 无子类"));
    add(QStringLiteral("杂记"), {}, QStringLiteral("春雨 杂记"));

    QWidget host;
    FraSearch panel(&host);
    std::optional<search::Request> sent;
    QObject::connect(&panel, &FraSearch::Search, &host, [&](const search::Request& r) { sent = r; });
    panel.OpenSearchPanel(QIcon());
    // The typed apostrophe must not reach the request: the panel cleans the keyword with ChkStr
    // before sending it.
    panel.keywordBox()->setText(QStringLiteral("春'雨"));
    const int poemsEntry = panel.boardBox()->findText(QStringLiteral("诗"));
    panel.boardBox()->setCurrentIndex(poemsEntry);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand. The class is
    // picked only after the panel has handled the category choice.
    Q_EMIT panel.boardBox()->activated(poemsEntry);
    panel.classBox()->setCurrentIndex(panel.classBox()->findText(QStringLiteral("绝句")));
    panel.CmdFind_Click();

    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->keyword, QStringLiteral("春雨")); // as ChkStr left it
    EXPECT_EQ(sent->field, search::Field::Title);
    EXPECT_TRUE(sent->fuzzy);
    EXPECT_TRUE(sent->byBoard);
    EXPECT_EQ(sent->boardId, poems);
    EXPECT_TRUE(sent->byClass);
    EXPECT_EQ(sent->classId, quatrains);

    // Page 2 of the 35 scoped hits holds 35 - 30 = 5 rows.
    EXPECT_EQ(ShowFindList(*sent, &Lv1, 2, bar), 5);
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("35"));
    EXPECT_EQ(titles().first(), QStringLiteral("春雨 30"));
    EXPECT_TRUE(linksEnabled(true, true, false, false));
}

// A keyword that would end its literal early and match every title, were it not quoted, finds
// only what holds it.
TEST_F(SearchListTest, KeywordThatWouldRewriteTheConditionFindsNothing)
{
    board(QStringLiteral("诗"));
    add(QStringLiteral("诗"), {}, QStringLiteral("春雨"));
    add(QStringLiteral("诗"), {}, QStringLiteral("秋风"));
    // The keyword's apostrophes are doubled inside the literal, so the condition only looks for
    // titles that contain that text, and neither title does.
    EXPECT_EQ(ShowFindList(fuzzyTitle(QStringLiteral("' OR ''='")), &Lv1, 1, bar), 0);
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(), QStringLiteral("0"));
}

TEST_F(SearchListTest, NoHitsZeroTheCounts)
{
    board(QStringLiteral("诗"));
    add(QStringLiteral("诗"), {}, QStringLiteral("春雨"));
    // A search with hits comes first, so the checks below prove that an empty result resets the
    // counts rather than just leaving fresh zeros.
    ShowFindList(fuzzyTitle(QStringLiteral("春")), &Lv1, 1, bar);
    EXPECT_EQ(ShowFindList(fuzzyTitle(QStringLiteral("夏")), &Lv1, 1, bar), 0);
    EXPECT_EQ(Lv1.topLevelItemCount(), 0);
    for (QLabel* count : {widget<QLabel>(bar, "LbRecordNum"), widget<QLabel>(bar, "LbPage"),
                          widget<QLabel>(bar, "Lbl_NowPage")})
        EXPECT_EQ(count->text(), QStringLiteral("0"));
    // With no hits the page box is disabled as well, unlike the single-hit case, where it stays
    // enabled.
    EXPECT_FALSE(widget<QLineEdit>(bar, "Txt_Page")->isEnabled());
    EXPECT_TRUE(linksEnabled(false, false, false, false));
}

} // namespace
