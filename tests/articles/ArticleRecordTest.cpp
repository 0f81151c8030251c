// SPDX-License-Identifier: MIT
// Saving, loading and deleting an article: what the row holds, the category counts in the table and
// in the tree, attachments going with their article, and rows that vanished meanwhile.
#include "ArticleFixture.h"
#include "Widgets.h"
#include "articles/ArticleList.h"
#include "articles/FrmPage.h"
#include "articles/Tag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Adds helpers that write and read attachment rows and that update an article, on top of
// ArticleFixture.
class ArticleRecordTest : public ArticleFixture
{
protected:
    // Opens the Adjunct table for writing, adds count rows for the ID named f0.txt, f1.txt and so
    // on, then writes them in one batch.
    void attach(const QString& id, int count)
    {
        DataAccess access;
        auto rs = access.Write(QStringLiteral("Select * FROM [Adjunct]"));
        for (int i = 0; i < count; ++i) {
            rs->AddNew();
            SetFieldText(*rs, "StrID", id);
            SetFieldText(*rs, "FileName", QStringLiteral("f%1.txt").arg(i));
        }
        rs->UpdateBatch();
    }
    // Reads every attachment row of the ID and packs its category and sub-category into one
    // number, BoardID * 1000 + ClassID, so board 3 with class 7 gives 3007.
    QList<qint64> attachmentBoards(const QString& id)
    {
        DataAccess access;
        auto rs =
            access.Read(QStringLiteral("Select * FROM [Adjunct] WHERE StrID='") + id + QLatin1Char('\''));
        QList<qint64> boards;
        for (; !rs->Eof(); rs->MoveNext())
            boards << FieldInt(*rs, "BoardID") * 1000 + FieldInt(*rs, "ClassID");
        return boards;
    }
    // Moves the clock on by a minute so the save time changes, then saves the existing article
    // (false) with title t, content c and the given text in the author, collection and derivation
    // fields.
    bool update(const QString& id, const QString& boardName, const QString& className,
                const QString& author = QString())
    {
        clockNow = clockNow.addSecs(60);
        return SaveArticle(id, boardName, className, QStringLiteral("t"), author, author, author,
                           QStringLiteral("c"), &tree, false);
    }
};

TEST_F(ArticleRecordTest, AddStoresCleanedTextsDefaultsAndTheSaveTime)
{
    board(QStringLiteral("A"));
    // The last seconds of a leap day, so the update three seconds later crosses into March.
    clockNow = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58));
    // The padded ID is stored trimmed to its 16 digits.
    ASSERT_TRUE(SaveArticle(QStringLiteral(" 2024022923595812 "), QStringLiteral("A"), NoClassPlaceholder,
                            QStringLiteral("  It's a title  "), QString(), QString(), QString(),
                            QStringLiteral("one<BR>two</p>&lt;b&gt; &amp; &quot;q&quot;&nbsp;it's"), &tree,
                            true));
    const QString id = QStringLiteral("2024022923595812");
    // The title is trimmed and loses its apostrophe: "  It's a title  " is stored as "Its a
    // title".
    EXPECT_EQ(column(id, "Title"), QStringLiteral("Its a title"));
    // <BR> and </p> become CRLF, the entities are decoded and &nbsp; becomes a space, while the
    // apostrophe in the content stays.
    EXPECT_EQ(column(id, "Content"), QStringLiteral("one\r\ntwo\r\n<b> & \"q\" it's"));
    // Empty author, collection and derivation fields are stored as 不详.
    for (const char* name : {"Author", "Collection", "Derivation"})
        EXPECT_EQ(column(id, name), QStringLiteral("不详")) << name;
    EXPECT_EQ(column(id, "DateAndTime"), QStringLiteral("2024-02-29 23:59:58"));

    // An update with the boxes filled stores the texts as typed and a new time.
    clockNow = clockNow.addSecs(3);
    // The update keeps the author exactly as typed, spaces and apostrophe included; 23:59:58 plus
    // three seconds gives 2024-03-01 00:00:01.
    ASSERT_TRUE(SaveArticle(id, QStringLiteral("A"), NoClassPlaceholder, QStringLiteral("   "),
                            QStringLiteral(" O'Hara "), QStringLiteral("me"), QStringLiteral("web"),
                            QStringLiteral("x"), &tree, false));
    EXPECT_EQ(column(id, "Title"), QString()); // spaces only: an empty title
    EXPECT_EQ(column(id, "Author"), QStringLiteral(" O'Hara "));
    EXPECT_EQ(column(id, "Collection"), QStringLiteral("me"));
    EXPECT_EQ(column(id, "Derivation"), QStringLiteral("web"));
    EXPECT_EQ(column(id, "DateAndTime"), QStringLiteral("2024-03-01 00:00:01"));
}

TEST_F(ArticleRecordTest, AddingATakenIdChangesNothing)
{
    const qint64 a = board(QStringLiteral("A"));
    const QString id = add(QStringLiteral("A"), QString(), QStringLiteral("first"));
    // Saving with true adds; a taken ID is refused, and both the title and the count stay as they
    // were.
    EXPECT_FALSE(SaveArticle(id, QStringLiteral("A"), QString(), QStringLiteral("second"), QString(),
                             QString(), QString(), QStringLiteral("c"), &tree, true));
    EXPECT_EQ(column(id, "Title"), QStringLiteral("first"));
    EXPECT_EQ(num(a), 1);
}

TEST_F(ArticleRecordTest, CountsFollowAddsMovesAndDeletesInTableAndTree)
{
    const qint64 a = board(QStringLiteral("A"));
    const qint64 b = board(QStringLiteral("B"));
    const qint64 s1 = subBoard(a, QStringLiteral("S1"));
    const qint64 s2 = subBoard(a, QStringLiteral("S2"));
    const qint64 bs = subBoard(b, QStringLiteral("S1")); // same name under another category
    // The second article stays in S1 throughout, so A and S1 never drop to zero.
    const QString id = add(QStringLiteral("A"), QStringLiteral("S1"), QStringLiteral("t"));
    add(QStringLiteral("A"), QStringLiteral("S1"), QStringLiteral("other"));

    struct Counts
    {
        qint64 a, b, s1, s2, bs;
    };
    // Reads all five counts at once for the comparisons below.
    auto counts = [&] { return Counts{num(a), num(b), num(s1), num(s2), num(bs)}; };
    const struct
    {
        const char* step;
        const char* boardName;
        const char* className;
        // The case that moves to B's S1 shows that the sub-category is looked up within the named
        // category and not by name alone: A and S1 drop to 1 while B and its S1 rise to 1.
        Counts expected;
    } cases[] = {
        {"between sub-categories of one category", "A", "S2", {2, 0, 1, 1, 0}},
        {"to the placeholder", "A", "--不分类别--", {2, 0, 1, 0, 0}},
        {"into a sub-category again", "A", "S1", {2, 0, 2, 0, 0}},
        {"to another category's sub-category of the same name", "B", "S1", {1, 1, 1, 0, 1}},
        {"back to the first category without sub-category", "A", "--不分类别--", {2, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(update(id, QString::fromUtf8(c.boardName), QString::fromUtf8(c.className)));
        const Counts n = counts();
        EXPECT_EQ(n.a, c.expected.a);
        EXPECT_EQ(n.b, c.expected.b);
        EXPECT_EQ(n.s1, c.expected.s1);
        EXPECT_EQ(n.s2, c.expected.s2);
        EXPECT_EQ(n.bs, c.expected.bs);
        // The tree shows what the table holds.
        EXPECT_EQ(caption(nodes::BoardKey(a)), QStringLiteral("A[%1]").arg(n.a));
        EXPECT_EQ(caption(nodes::BoardKey(b)), QStringLiteral("B[%1]").arg(n.b));
        EXPECT_EQ(caption(nodes::ClassKey(s1)), QStringLiteral("S1[%1]").arg(n.s1));
        EXPECT_EQ(caption(nodes::ClassKey(s2)), QStringLiteral("S2[%1]").arg(n.s2));
        EXPECT_EQ(caption(nodes::ClassKey(bs)), QStringLiteral("S1[%1]").arg(n.bs));
    }
    // Deleting takes the article from A and S1, where it ended up.
    ASSERT_TRUE(DeleteArticle(id, &tree, nullptr));
    EXPECT_EQ(num(a), 1);
    EXPECT_EQ(num(s1), 1);
    EXPECT_EQ(caption(nodes::BoardKey(a)), QStringLiteral("A[1]"));
}

TEST_F(ArticleRecordTest, DeleteTakesTheAttachmentsAndTheSelectedRow)
{
    const qint64 a = board(QStringLiteral("A"));
    const qint64 s = subBoard(a, QStringLiteral("S"));
    const QString gone = add(QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("gone"));
    const QString kept = add(QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("kept"));
    // Two attachments for the article to delete and one for the article that stays.
    attach(gone, 2);
    attach(kept, 1);
    QTreeWidget Lv1;
    FrmPage bar;
    // Lists the whole store into local widgets so the delete can take the row from this list.
    ShowList(QStringLiteral("0"), QStringLiteral("0"), &Lv1, 1, bar);
    ASSERT_EQ(Lv1.topLevelItemCount(), 2);
    Lv1.setCurrentItem(Lv1.topLevelItem(1)); // oldest last: "gone"
    ASSERT_TRUE(DeleteArticle(gone, &tree, &Lv1));
    EXPECT_EQ(column(gone, "Title"), QStringLiteral("<none>"));
    EXPECT_TRUE(attachmentBoards(gone).isEmpty());
    // Only the deleted article's attachments go; the other article's single one remains.
    EXPECT_EQ(attachmentBoards(kept).size(), 1);
    ASSERT_EQ(Lv1.topLevelItemCount(), 1);
    EXPECT_EQ(Lv1.topLevelItem(0)->text(0), kept);
    EXPECT_EQ(num(a), 1);
    EXPECT_EQ(num(s), 1);
    EXPECT_EQ(widget<QLabel>(bar, "LbRecordNum")->text(),
              QStringLiteral("2")); // the list's counters are not touched
}

TEST_F(ArticleRecordTest, AttachmentsMoveWithTheirArticle)
{
    const qint64 a = board(QStringLiteral("A"));
    const qint64 b = board(QStringLiteral("B"));
    const qint64 s = subBoard(b, QStringLiteral("S"));
    const QString id = add(QStringLiteral("A"), QString(), QStringLiteral("t"));
    attach(id, 2);
    ASSERT_TRUE(update(id, QStringLiteral("B"), QStringLiteral("S")));
    // Both attachment rows now carry B and S, packed as b * 1000 + s.
    EXPECT_EQ(attachmentBoards(id), (QList<qint64>{b * 1000 + s, b * 1000 + s}));
    // Removing the old category no longer takes the moved article's attachments with it.
    tree.setCurrentItem(nodes::Find(&tree, nodes::BoardKey(a)));
    // A is empty after the move, hence the caption A[0].
    ASSERT_TRUE(RemoveBoard(QStringLiteral("A[0]"), views()));
    EXPECT_EQ(attachmentBoards(id).size(), 2);
}

TEST_F(ArticleRecordTest, VanishedArticlesAreRefusedWithoutTouchingCounts)
{
    const qint64 a = board(QStringLiteral("A"));
    const QString id = add(QStringLiteral("A"), QString(), QStringLiteral("t"));
    ASSERT_TRUE(DeleteArticle(id, &tree, nullptr));
    ASSERT_EQ(num(a), 0);
    // Neither update nor delete accepts the vanished ID, and each leaves the count at 0.
    EXPECT_FALSE(update(id, QStringLiteral("A"), QString()));
    EXPECT_FALSE(DeleteArticle(id, &tree, nullptr));
    EXPECT_EQ(num(a), 0);
    EXPECT_EQ(caption(nodes::BoardKey(a)), QStringLiteral("A[0]"));
    EXPECT_EQ(column(id, "Title"), QStringLiteral("<none>"));
    // The title box is filled beforehand to show that a failed load leaves it as it was.
    QLineEdit title, author, collection, derivation;
    title.setText(QStringLiteral("kept"));
    QLabel date;
    QPlainTextEdit content;
    EXPECT_FALSE(LoadArticle(id, &CbBoard, &CbClass, &title, &author, &collection, &derivation, &date,
                             &content, nullptr));
    EXPECT_EQ(title.text(), QStringLiteral("kept"));
}

TEST_F(ArticleRecordTest, UnknownCategoryNamesStoreZeroAndMoveNoCount)
{
    const qint64 a = board(QStringLiteral("A"));
    // A sub-category name equal to a category's name must not be taken for a sub-category.
    ASSERT_TRUE(SaveArticle(QStringLiteral("1111111111111111"), QStringLiteral("nope"), QStringLiteral("A"),
                            QStringLiteral("t"), QString(), QString(), QString(), QStringLiteral("c"), &tree,
                            true));
    // With an unknown category both IDs are stored as 0, and A's count does not move.
    EXPECT_EQ(column(QStringLiteral("1111111111111111"), "BoardID"), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("1111111111111111"), "ClassID"), QStringLiteral("0"));
    EXPECT_EQ(num(a), 0);
    EXPECT_EQ(caption(nodes::BoardKey(a)), QStringLiteral("A[0]"));
}

TEST_F(ArticleRecordTest, FieldsAtTheirLimitsAndLargeContentRoundTrip)
{
    board(QStringLiteral("类别"));
    // 50 CJK characters, and 99 more plus an apostrophe for author, collection and derivation.
    const QString title = QString(50, QChar(0x6C49));          // 50 CJK characters
    const QString author = QString(99, QChar(0x5F20)) + u'\''; // 100 with an apostrophe
    QString content;
    content.reserve(5 * 1024 * 1024 + 64);
    // Repeats a line with a quote, tags and &amp;copy; until the content reaches 5 MiB.
    while (content.size() < 5 * 1024 * 1024)
        content += QStringLiteral("他说：'好' <i>x</i> &amp;copy; 第一行\n");
    ASSERT_TRUE(SaveArticle(QStringLiteral("2024050100000010"), QStringLiteral("类别"), NoClassPlaceholder,
                            title, author, author, author, content, &tree, true));
    QLineEdit txtTitle, TxtAuthor, TxtCollection, TxtDerivation;
    QLabel LbDateAndTime;
    QPlainTextEdit txtContent;
    ASSERT_TRUE(LoadArticle(QStringLiteral("2024050100000010"), &CbBoard, &CbClass, &txtTitle, &TxtAuthor,
                            &TxtCollection, &TxtDerivation, &LbDateAndTime, &txtContent, nullptr));
    EXPECT_EQ(txtTitle.text(), title);
    // The title box's Tag holds the loaded article's ID.
    EXPECT_EQ(Tag(&txtTitle), QStringLiteral("2024050100000010"));
    EXPECT_EQ(TxtAuthor.text(), author);
    EXPECT_EQ(TxtDerivation.text(), author);
    QString expected = content;
    // Only &amp; comes back decoded, so &amp;copy; returns as &copy; and the rest of each line is
    // unchanged.
    expected.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Compares the lengths first; EXPECT_TRUE on the next line then reports a mismatch without
    // printing two 5 MiB strings.
    EXPECT_EQ(txtContent.toPlainText().size(), expected.size());
    EXPECT_TRUE(txtContent.toPlainText() == expected);
    EXPECT_EQ(CbBoard.currentText(), QStringLiteral("类别"));
    // Saved with the placeholder, the article loads with the class box at index 0.
    EXPECT_EQ(CbClass.currentIndex(), 0);
}

TEST_F(ArticleRecordTest, LoadSelectsCategoryAndSubCategoryByTheRowsIds)
{
    const qint64 a = board(QStringLiteral("A"));
    board(QStringLiteral("B"));
    subBoard(a, QStringLiteral("X"));
    subBoard(a, QStringLiteral("Y"));
    const QString id = add(QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("t"));
    // The boxes start on B and its sub-categories, so the load has to switch both.
    CbBoard.setCurrentIndex(1);
    FillClassList(QStringLiteral("B"), &CbClass);
    QLineEdit t, au, co, de;
    QLabel date;
    QPlainTextEdit content;
    ASSERT_TRUE(LoadArticle(id, &CbBoard, &CbClass, &t, &au, &co, &de, &date, &content, nullptr));
    EXPECT_EQ(CbBoard.currentText(), QStringLiteral("A"));
    // Three entries: the placeholder, X and Y.
    EXPECT_EQ(CbClass.count(), 3);
    EXPECT_EQ(CbClass.currentText(), QStringLiteral("Y"));
    // The date shows the clock at the save, and the empty author shows as 不详.
    EXPECT_EQ(date.text(), clockNow.toString(article::DateFormat));
    EXPECT_EQ(au.text(), QStringLiteral("不详"));
}

TEST_F(ArticleRecordTest, LinkTitlesAreCutAfterTwentyCharacters)
{
    board(QStringLiteral("A"));
    const struct
    {
        QString title, link;
    } cases[] = {
        {QStringLiteral("12345678901234567890"), QStringLiteral("12345678901234567890")},
        {QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五"),
         QStringLiteral("一二三四五六七八九十一二三四五六七八九十...")},
        {QString(), QString()},
    };
    // Exactly 20 characters stay whole, 25 are cut to 20 plus "...", and an empty title stays
    // empty.
    for (const auto& c : cases)
        EXPECT_EQ(GetArticleTitle(add(QStringLiteral("A"), QString(), c.title)), c.link)
            << c.title.toStdString();
    // An ID with no row gives an empty title.
    EXPECT_EQ(GetArticleTitle(QStringLiteral("9999999999999999")), QString());
    // An apostrophe in the ID can not turn the lookup into one that matches every article.
    EXPECT_EQ(GetArticleTitle(QStringLiteral("x' OR ID<>'")), QString());
}

TEST_F(ArticleRecordTest, CategoryIdsAbove32767Work)
{
    {
        // Auto-numbers are never reused: rows added and removed again push the next ID past 16 bits.
        DataAccess access;
        auto rs = access.Write(QStringLiteral("Select * FROM [Board]"));
        // Adds 40000 Type 1 rows in one batch and deletes them again; the next auto-number then
        // lies above 40000.
        for (int i = 0; i < 40000; ++i) {
            rs->AddNew();
            SetFieldText(*rs, "Class", QStringLiteral("f"));
            SetFieldInt(*rs, "Type", 1);
        }
        rs->UpdateBatch();
        access.Execute(QStringLiteral("Delete * FROM [Board] WHERE Type=1"));
    }
    const qint64 big = board(QStringLiteral("Big"));
    const qint64 sub = subBoard(big, QStringLiteral("Sub"));
    // Checks that the new category's ID really went past 40000.
    ASSERT_GT(big, 40000);
    const QString id = add(QStringLiteral("Big"), QStringLiteral("Sub"), QStringLiteral("t"));
    // Both IDs are stored in full in the article's row.
    EXPECT_EQ(column(id, "BoardID"), QString::number(big));
    EXPECT_EQ(column(id, "ClassID"), QString::number(sub));
    EXPECT_EQ(num(big), 1);
    EXPECT_EQ(num(sub), 1);
    EXPECT_EQ(caption(nodes::ClassKey(sub)), QStringLiteral("Sub[1]"));
    QTreeWidget Lv1;
    FrmPage bar;
    // Lists the sub-category by both IDs and finds its one article, shown as Big - Sub.
    ASSERT_EQ(ShowList(QString::number(big), QString::number(sub), &Lv1, 1, bar), 1);
    EXPECT_EQ(Lv1.topLevelItem(0)->text(2), QStringLiteral("Big - Sub"));
    // The delete brings both counts back to 0.
    ASSERT_TRUE(DeleteArticle(id, &tree, nullptr));
    EXPECT_EQ(num(big), 0);
    EXPECT_EQ(num(sub), 0);
}

} // namespace
