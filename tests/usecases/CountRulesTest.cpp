// SPDX-License-Identifier: MIT
// The count rules through the use cases alone, without a widget: a category's count (Board.Num)
// counts its articles, those in its sub-categories included; a sub-category's its own. Every case
// also checks the counts against the articles the table holds, and that what the save or delete
// reported changed is what the table holds afterwards.
#include "UseCaseFixture.h"

#include "store/ArticleStore.h"

#include <functional>

namespace {

// Adds two checks to the use-case fixture; they are public so the Steps functions in the case
// table can call them and the fixture's add.
class CountRules : public UseCaseFixture
{
public: // the cases of a table reach the fixture through a reference
    // The counts recomputed from the Article table.
    QMap<QString, qint64> recount()
    {
        DataAccess operation;
        // Every category and sub-category starts at zero, so a row with no articles still appears
        // with 0 and matches counts().
        QMap<QString, qint64> result;
        const QList<BoardRow> categoryRows = CategoryStore::categories();
        const QList<BoardRow> subRows = CategoryStore::subCategories();
        for (const BoardRow& row : categoryRows + subRows)
            result[row.name] = 0;
        const ArticlePage all = ArticleStore::listPage(0, 0, 1, 1000);
        for (const ArticleListRow& article : all.rows) {
            // An article counts for a category by boardId, and for a sub-category only when
            // classId matches and the sub-category's type equals the article's boardId; so an
            // article filed as B with sub-category A1 counts for B alone, as the third case
            // expects.
            for (const BoardRow& row : categoryRows)
                if (row.id == article.boardId)
                    ++result[row.name];
            for (const BoardRow& row : subRows)
                if (row.id == article.classId && row.type == article.boardId)
                    ++result[row.name];
        }
        return result;
    }

    // What a change reported against the table now.
    void expectReportedAsStored(const std::optional<articles::SavedArticle>& change)
    {
        // save, move and remove return an empty optional when refused, which fails the check here.
        ASSERT_TRUE(change);
        DataAccess operation;
        // Every reported row must still exist and hold the stored num, e.g. a move from A1 to B1
        // reports A1[0] and B1[1], and those must be the counts in the table.
        for (const BoardRow& row : change->counts) {
            const auto stored = CategoryStore::byId(row.id);
            ASSERT_TRUE(stored) << row.name.toStdString();
            EXPECT_EQ(stored->num, row.num) << row.name.toStdString();
        }
    }
};

using Steps = std::function<void(CountRules&)>;

// One row of the table: steps run on a fresh store, then the expected counts of A, A1, A2, B and
// B1 and the number of articles left.
struct Case
{
    const char* what;
    Steps steps;
    // A, A1, A2, B, B1
    qint64 a, a1, a2, b, b1;
    long articles;
};

// Moves the article and checks the counts the move reported against the table.
void moveFirst(CountRules& t, const QString& id, const char* category, const char* sub)
{
    t.expectReportedAsStored(articles::move(id, QString::fromUtf8(category), QString::fromUtf8(sub)));
}

TEST_F(CountRules, AddsMovesDeletesAndSubCategoryRemovalKeepEveryCountTrue)
{
    const Case cases[] = {
        {"an article in a category counts there only", [](CountRules& t) { t.add("A", ""); }, 1, 0, 0, 0, 0,
         1},
        {"an article in a sub-category counts in its category too", [](CountRules& t) { t.add("A", "A1"); },
         1, 1, 0, 0, 0, 1},
        {"a sub-category's name under another category files under none of its sub-categories",
         [](CountRules& t) { t.add("B", "A1"); }, 0, 0, 0, 1, 0, 1},
        {"an unknown category files under none and moves no count", [](CountRules& t) { t.add("X", "A1"); },
         0, 0, 0, 0, 0, 1},
        {"a move between sub-categories keeps the category's count",
         [](CountRules& t) { moveFirst(t, t.add("A", "A1"), "A", "A2"); }, 1, 0, 1, 0, 0, 1},
        {"a move out of a sub-category into its category",
         [](CountRules& t) { moveFirst(t, t.add("A", "A1"), "A", ""); }, 1, 0, 0, 0, 0, 1},
        {"a move to another category's sub-category moves both counts",
         [](CountRules& t) { moveFirst(t, t.add("A", "A1"), "B", "B1"); }, 0, 0, 0, 1, 1, 1},
        {"a move to where it is moves nothing",
         [](CountRules& t) { moveFirst(t, t.add("A", "A1"), "A", "A1"); }, 1, 1, 0, 0, 0, 1},
        {"an update in place moves nothing",
         [](CountRules& t) {
             const QString id = t.add("A", "A1");
             t.expectReportedAsStored(articles::save(t.draft("A", "A1", id), articles::SaveMode::Update));
         },
         1, 1, 0, 0, 0, 1},
        {"a delete lowers the sub-category and its category",
         [](CountRules& t) {
             const QString id = t.add("A", "A1");
             t.add("A", "");
             t.expectReportedAsStored(articles::remove(id));
         },
         1, 0, 0, 0, 0, 1},
        {"removing a sub-category takes its articles out of its category's count",
         [](CountRules& t) {
             t.add("A", "A1");
             t.add("A", "A1");
             t.add("A", "A2");
             t.add("A", "");
             t.add("B", "B1");
             // Five articles were added and two sat in A1, so afterwards A holds 2 (the A2 one and
             // the plain A one) and three articles remain, meaning A1's articles go with it.
             const auto removal =
                 categories::removeSub(QString::number(t.ids[QStringLiteral("A1")]), QString());
             ASSERT_TRUE(removal);
             ASSERT_TRUE(removal->parent);
             EXPECT_EQ(removal->parent->num, 2);
         },
         2, -1, 1, 1, 1, 3},
        {"removing a category takes its articles, its sub-categories' included",
         [](CountRules& t) {
             t.add("A", "A1");
             t.add("A", "");
             t.add("B", "B1");
             // Removing A takes A, A1, A2 and both A articles; only B and B1 with the one B1
             // article remain.
             ASSERT_TRUE(categories::remove(QString::number(t.ids[QStringLiteral("A")]), QString()));
         },
         -1, -1, -1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store, so no case sees another's articles.
        fresh();
        c.steps(*this);
        // The stored counts are compared with both the table's figures and a recount from the
        // articles, so a count that drifts from the articles fails even when it happens to match
        // the figures.
        const QMap<QString, qint64> n = counts();
        const QMap<QString, qint64> expected = [&] {
            QMap<QString, qint64> e;
            const std::pair<const char*, qint64> figures[] = {
                {"A", c.a}, {"A1", c.a1}, {"A2", c.a2}, {"B", c.b}, {"B1", c.b1}};
            // A figure of -1 leaves the name out of the map, so comparing whole maps also demands
            // that the row is gone.
            for (const auto& [name, figure] : figures)
                if (figure >= 0) // -1: the row is gone
                    e[QLatin1String(name)] = figure;
            return e;
        }();
        EXPECT_EQ(n, expected);
        EXPECT_EQ(n, recount());
        EXPECT_EQ(ArticleStore::count(), c.articles);
    }
}

TEST_F(CountRules, RefusedChangesWriteNothingAndMoveNoCount)
{
    const QString id = add("A", "A1");
    const auto before = counts();
    // A taken ID on add, and an unknown ID on update, move or delete, each return no change;
    // counts and the article's filing must stay as before.
    EXPECT_FALSE(articles::save(draft("B", "B1", id), articles::SaveMode::Add)) << "the ID is taken";
    EXPECT_FALSE(articles::save(draft("B", "B1", QStringLiteral("gone")), articles::SaveMode::Update));
    EXPECT_FALSE(articles::move(QStringLiteral("gone"), QStringLiteral("B"), QString()));
    EXPECT_FALSE(articles::remove(QStringLiteral("gone")));
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(articles::load(id)->categoryName, QStringLiteral("A"));
}

TEST_F(CountRules, SaveReportsWhereTheArticleWasAndIsFiled)
{
    const QString id = add("A", "A1");
    // The clock moves on an hour, so the shown dateAndTime must be the time of this save, not of
    // the add.
    clockNow = clockNow.addSecs(3600);
    auto d = draft("B", "B1", id);
    // Spaces and the quote are cleaned out of the title and the empty author becomes
    // article::Unknown, as the load below shows.
    d.title = QStringLiteral("  新'标题 ");
    d.author.clear();
    const auto saved = articles::save(d, articles::SaveMode::Update);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->oldBoardId, ids[QStringLiteral("A")]);
    EXPECT_EQ(saved->oldClassId, ids[QStringLiteral("A1")]);
    EXPECT_EQ(saved->boardId, ids[QStringLiteral("B")]);
    EXPECT_EQ(saved->classId, ids[QStringLiteral("B1")]);
    QStringList reported;
    for (const BoardRow& row : saved->counts)
        reported << QStringLiteral("%1[%2]").arg(row.name).arg(row.num);
    // Reported in this order: old and new category, then old and new sub-category, each with its
    // count after the save.
    EXPECT_EQ(reported, QStringList({QStringLiteral("A[0]"), QStringLiteral("B[1]"), QStringLiteral("A1[0]"),
                                     QStringLiteral("B1[1]")}));

    // What the editor shows: cleaned texts, defaults, the save time, the names, the files.
    const auto view = articles::load(id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, QStringLiteral("新标题"));
    EXPECT_EQ(view->author, article::Unknown);
    EXPECT_EQ(view->dateAndTime, clockNow.toString(article::DateFormat));
    EXPECT_EQ(view->categoryName, QStringLiteral("B"));
    EXPECT_EQ(view->subCategoryName, QStringLiteral("B1"));
    EXPECT_TRUE(view->attachments.isEmpty());
    EXPECT_EQ(articles::linkTitle(id), QStringLiteral("新标题"));
}

} // namespace
