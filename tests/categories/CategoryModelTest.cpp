// SPDX-License-Identifier: MIT
// The category routines against a real data file, with the tree and the two boxes they keep current.
#include "categories/CategoryModel.h"
#include "DataFolder.h"
#include "categories/TreeNodes.h"
#include "store/DataAccess.h"

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh data file with no categories, a tree rooted at "Scrivora", and two
// boxes that the category routines keep in step with the tree.
class CategoryModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data file must exist before LoadTree runs, because LoadTree fills the tree and
        // CbBoard from it.
        folder.createDataFile();
        LoadTree(&tree, &CbBoard, QStringLiteral("Scrivora"));
    }

    // The routines get the tree, CbBoard and CbClass in this order, so the checks below can read
    // all three after each call.
    CategoryViews views() { return {&tree, &CbBoard, &CbClass}; }

    // Gives nullptr when no row carries the key, which the removal tests rely on.
    QTreeWidgetItem* node(const QString& key) { return nodes::Find(&tree, key); }

    // Matches on nodes::Name of the row text, so "Poems" finds the row shown as "Poems[0]". The
    // first match in nodes::All order wins and becomes the current item, which later calls act on.
    // It returns nullptr if no row matches.
    QTreeWidgetItem* select(const QString& text)
    {
        for (QTreeWidgetItem* n : nodes::All(&tree))
            if (nodes::Name(n->text(0)) == text) {
                tree.setCurrentItem(n);
                return n;
            }
        return nullptr;
    }

    // Selecting is a side effect here. The ID is the number held in the row's key, turned into an
    // integer.
    qint64 idOf(const QString& text) { return nodes::Number(nodes::Key(select(text))).toLongLong(); }

    QStringList boxItems(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }

    // Row texts come in nodes::All order with the root first, and each category row carries its
    // bracketed count.
    QStringList treeTexts()
    {
        QStringList texts;
        for (QTreeWidgetItem* n : nodes::All(&tree))
            texts << n->text(0);
        return texts;
    }

    // Files n articles (with one attachment each) under a category and optional sub-category,
    // with the counters raised as saving an article does.
    void fileArticles(qint64 board, qint64 cls, int n)
    {
        // Articles and attachments are written as the app stores them. They are not seen by the
        // tree until reload().
        DataAccess access;
        for (int i = 0; i < n; ++i) {
            // The ID is built from the category, the sub-category and the index, so calls with
            // different arguments never collide: board 3, class 5, i 0 gives "A3-5-0".
            const QString id = QStringLiteral("A%1-%2-%3").arg(board).arg(cls).arg(i);
            {
                // The block ends this recordset's life before the attachment recordset is opened.
                auto rs = access.Write(QStringLiteral("Select * FROM [Article]"));
                rs->AddNew();
                SetFieldText(*rs, "ID", id);
                SetFieldInt(*rs, "BoardID", board);
                SetFieldInt(*rs, "ClassID", cls);
                SetFieldText(*rs, "Content", QStringLiteral("正文"));
                rs->UpdateBatch();
            }
            auto rs = access.Write(QStringLiteral("Select * FROM [Adjunct]"));
            rs->AddNew();
            SetFieldText(*rs, "StrID", id);
            SetFieldInt(*rs, "BoardID", board);
            SetFieldInt(*rs, "ClassID", cls);
            rs->UpdateBatch();
            // Sub-categories are rows of [Board] too. An article under one raises both its own Num
            // and its category's Num, but with cls 0 only the category's Num goes up.
            if (cls)
                access.Execute(QStringLiteral("Update [Board] Set Num=Num+1 WHERE ID=%1").arg(cls));
            access.Execute(QStringLiteral("Update [Board] Set Num=Num+1 WHERE ID=%1").arg(board));
        }
    }

    qint64 count(const QString& statement)
    {
        DataAccess access;
        return access.Read(statement)->RecordCount();
    }

    // The tree is rebuilt from the file, so the checks see what was stored, not only what the
    // routines put into the widgets.
    void reload() { LoadTree(&tree, &CbBoard, QStringLiteral("Scrivora")); }

    DataFolder folder;
    QTreeWidget tree;
    QComboBox CbBoard;
    QComboBox CbClass;
};

} // namespace

TEST_F(CategoryModelTest, NamesAreCleanedAndDuplicatesRefused)
{
    // The name is trimmed and its apostrophes dropped: " Poem's " is stored as "Poems". A new
    // category shows a count of [0].
    ASSERT_TRUE(NewBoard(QStringLiteral(" Poem's "), views()));
    EXPECT_EQ(treeTexts(), (QStringList{QStringLiteral("Scrivora"), QStringLiteral("Poems[0]")}));
    EXPECT_EQ(boxItems(CbBoard), QStringList{QStringLiteral("Poems")});
    EXPECT_FALSE(NewBoard(QStringLiteral("Poems"), views()));
    EXPECT_FALSE(NewBoard(QStringLiteral("poems"), views())) << "names compare without letter case";

    // Input that looks like SQL is stored as text and never changes the statement.
    for (const char* name : {"x' OR '1'='1", "]; Delete * FROM [Board]", "诗词歌赋散文小说戏剧评论随笔杂"}) {
        // Each name is added as its own category, since none repeats an earlier one.
        ASSERT_TRUE(NewBoard(QString::fromUtf8(name), views())) << name;
    }
    // Rebuilding from the file shows the names were stored as given, except for the dropped
    // apostrophes. The fifteen-character name is kept whole.
    reload();
    EXPECT_EQ(treeTexts(),
              (QStringList{QStringLiteral("Scrivora"), QStringLiteral("Poems[0]"),
                           QStringLiteral("x OR 1=1[0]"), QStringLiteral("]; Delete * FROM [Board][0]"),
                           QStringLiteral("诗词歌赋散文小说戏剧评论随笔杂[0]")}));
}

TEST_F(CategoryModelTest, SubCategoryNamesAreUniqueOnlyWithinTheirCategory)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("A"), views()));
    ASSERT_TRUE(NewBoard(QStringLiteral("B"), views()));
    const QString a = QString::number(idOf(QStringLiteral("A")));
    const QString b = QString::number(idOf(QStringLiteral("B")));
    // The same name is accepted under two different categories and refused only a second time
    // under A.
    EXPECT_TRUE(NewClass(a, QStringLiteral("Notes"), views()));
    EXPECT_TRUE(NewClass(b, QStringLiteral("Notes"), views()));
    EXPECT_FALSE(NewClass(a, QStringLiteral("Notes"), views()));

    reload();
    // The assertion guards the dereferences on the next lines.
    ASSERT_NE(node(nodes::BoardKey(a.toLongLong())), nullptr);
    EXPECT_EQ(node(nodes::BoardKey(a.toLongLong()))->childCount(), 1);
    EXPECT_EQ(node(nodes::BoardKey(b.toLongLong()))->childCount(), 1);
}

// Drop holds one sub-category and three articles (two in Sub, one directly), while Keep holds one
// article. Removal must leave only Keep's rows.
TEST_F(CategoryModelTest, RemovingACategoryTakesItsSubCategoriesArticlesAndAttachments)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("Keep"), views()));
    ASSERT_TRUE(NewBoard(QStringLiteral("Drop"), views()));
    const qint64 keep = idOf(QStringLiteral("Keep"));
    const qint64 drop = idOf(QStringLiteral("Drop"));
    ASSERT_TRUE(NewClass(QString::number(drop), QStringLiteral("Sub"), views()));
    fileArticles(drop, idOf(QStringLiteral("Sub")), 2);
    fileArticles(drop, 0, 1);
    fileArticles(keep, 0, 1);

    select(QStringLiteral("Drop"));
    // RemoveBoard takes the selected row's full text, count suffix included.
    ASSERT_TRUE(RemoveBoard(tree.currentItem()->text(0), views()));
    EXPECT_EQ(node(nodes::BoardKey(drop)), nullptr);
    EXPECT_EQ(boxItems(CbBoard), QStringList{QStringLiteral("Keep")});
    // The single [Board] row left is Keep, so the Sub row went with Drop.
    EXPECT_EQ(count(QStringLiteral("Select * FROM [Board]")), 1);
    EXPECT_EQ(count(QStringLiteral("Select * FROM [Article]")), 1);
    EXPECT_EQ(count(QStringLiteral("Select * FROM [Adjunct]")), 1);
}

TEST_F(CategoryModelTest, RemovingASubCategoryLowersItsParentsCount)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("Poems"), views()));
    const qint64 poems = idOf(QStringLiteral("Poems"));
    ASSERT_TRUE(NewClass(QString::number(poems), QStringLiteral("Old"), views()));
    ASSERT_TRUE(NewClass(QString::number(poems), QStringLiteral("New"), views()));
    // Old gets 5 articles, New gets 4, and 3 go directly under Poems. That adds up to 12 on the
    // category row after reload.
    fileArticles(poems, idOf(QStringLiteral("Old")), 5);
    fileArticles(poems, idOf(QStringLiteral("New")), 4);
    fileArticles(poems, 0, 3);
    reload();
    EXPECT_EQ(node(nodes::BoardKey(poems))->text(0), QStringLiteral("Poems[12]"));

    select(QStringLiteral("Old"));
    ASSERT_TRUE(RemoveClass(tree.currentItem()->text(0), views()));
    // Dropping Old's 5 articles brings the category from 12 to 7, and those articles and their
    // attachments leave the file too.
    EXPECT_EQ(node(nodes::BoardKey(poems))->text(0), QStringLiteral("Poems[7]"));
    EXPECT_EQ(node(nodes::BoardKey(poems))->childCount(), 1);
    EXPECT_EQ(count(QStringLiteral("Select * FROM [Article]")), 7);
    EXPECT_EQ(count(QStringLiteral("Select * FROM [Adjunct]")), 7);
}

TEST_F(CategoryModelTest, RenameAndRemoveTouchOnlyTheSelectedRowWhenNamesCollide)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("One"), views()));
    ASSERT_TRUE(NewBoard(QStringLiteral("Two"), views()));
    const qint64 one = idOf(QStringLiteral("One"));
    const qint64 two = idOf(QStringLiteral("Two"));
    fileArticles(one, 0, 1);
    fileArticles(two, 0, 2);

    // Renaming does not check names, so two categories can end up sharing one.
    select(QStringLiteral("Two"));
    // Two is the current item, so only that row is renamed. From here on both categories are
    // called One.
    ASSERT_TRUE(RenameBoard(QStringLiteral("Two"), QStringLiteral("One"), views()));
    reload();
    EXPECT_EQ(node(nodes::BoardKey(two))->text(0), QStringLiteral("One[2]"));

    tree.setCurrentItem(node(nodes::BoardKey(two)));
    // With the rows sharing the name "One", the current item decides which one is renamed. One
    // keeps [1] and Two becomes Second[2].
    ASSERT_TRUE(RenameBoard(QStringLiteral("One"), QStringLiteral("Second"), views()));
    reload();
    EXPECT_EQ(node(nodes::BoardKey(one))->text(0), QStringLiteral("One[1]"));
    EXPECT_EQ(node(nodes::BoardKey(two))->text(0), QStringLiteral("Second[2]"));

    ASSERT_TRUE(RenameBoard(QStringLiteral("Second"), QStringLiteral("One"), views()));
    reload();
    tree.setCurrentItem(node(nodes::BoardKey(two)));
    // With the text "One[2]" and Two selected, only Two is removed, leaving One's single article.
    ASSERT_TRUE(RemoveBoard(QStringLiteral("One[2]"), views()));
    reload();
    ASSERT_NE(node(nodes::BoardKey(one)), nullptr);
    EXPECT_EQ(node(nodes::BoardKey(two)), nullptr);
    EXPECT_EQ(count(QStringLiteral("Select * FROM [Article]")), 1);

    // The same for sub-categories of one name in two categories.
    ASSERT_TRUE(NewBoard(QStringLiteral("Other"), views()));
    const qint64 other = idOf(QStringLiteral("Other"));
    ASSERT_TRUE(NewClass(QString::number(one), QStringLiteral("Sub"), views()));
    ASSERT_TRUE(NewClass(QString::number(other), QStringLiteral("Sub"), views()));
    reload();
    // This is Other's Sub. One's Sub has the same name and must survive the removal.
    QTreeWidgetItem* second = node(nodes::BoardKey(other))->child(0);
    tree.setCurrentItem(second);
    ASSERT_TRUE(RemoveClass(second->text(0), views()));
    reload();
    EXPECT_EQ(node(nodes::BoardKey(one))->childCount(), 1);
    EXPECT_EQ(node(nodes::BoardKey(other))->childCount(), 0);
}

TEST_F(CategoryModelTest, RenamingASubCategoryKeepsItsCount)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("Books"), views()));
    const qint64 books = idOf(QStringLiteral("Books"));
    ASSERT_TRUE(NewClass(QString::number(books), QStringLiteral("Poems"), views()));
    const qint64 poems = idOf(QStringLiteral("Poems"));
    fileArticles(books, poems, 4);
    reload();
    tree.setCurrentItem(node(nodes::ClassKey(poems)));
    ASSERT_TRUE(
        RenameClass(QString::number(poems), QStringLiteral("Poems"), QStringLiteral("Verse"), views()));
    // The current row shows the new name with its count of 4 intact, with no reload needed.
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("Verse[4]"));
    // The row is found by its ID alone; an ID that names no sub-category renames nothing.
    EXPECT_FALSE(RenameClass(QString::number(books), QStringLiteral("Books"), QStringLiteral("X"), views()));
    EXPECT_FALSE(RenameClass(QStringLiteral("999"), QStringLiteral("Verse"), QStringLiteral("X"), views()));
}

// An empty category, an unknown name and a category with children should each give a list that
// starts with the placeholder at index 0.
TEST_F(CategoryModelTest, ClassListHoldsThePlaceholderFirstAndSelected)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("Empty"), views()));
    ASSERT_TRUE(NewBoard(QStringLiteral("Full"), views()));
    ASSERT_TRUE(NewClass(QString::number(idOf(QStringLiteral("Full"))), QStringLiteral("S1"), views()));
    ASSERT_TRUE(NewClass(QString::number(idOf(QStringLiteral("Full"))), QStringLiteral("S2"), views()));

    const struct
    {
        const char* category;
        QStringList expected;
    } cases[] = {
        {"Empty", {NoClassPlaceholder}},
        {"Nothing", {NoClassPlaceholder}},
        {"Full", {NoClassPlaceholder, QStringLiteral("S1"), QStringLiteral("S2")}},
    };
    for (const auto& c : cases) {
        // "Nothing" names no category, yet the box still gets the placeholder.
        FillClassList(QString::fromLatin1(c.category), &CbClass);
        EXPECT_EQ(boxItems(CbClass), c.expected) << c.category;
        EXPECT_EQ(CbClass.currentIndex(), 0);
    }
}

TEST_F(CategoryModelTest, NameListsAndIdLookups)
{
    QString boards, classes;
    // With no categories, both lists come back empty.
    BuildNameLists(boards, classes);
    EXPECT_TRUE(boards.isEmpty());
    EXPECT_TRUE(classes.isEmpty());

    ASSERT_TRUE(NewBoard(QStringLiteral("A"), views()));
    ASSERT_TRUE(NewClass(QString::number(idOf(QStringLiteral("A"))), QStringLiteral("S"), views()));
    QComboBox box;
    BuildNameLists(boards, classes, &box);
    // A is ID 1 and S, stored in the same table, is ID 2, so each name appears with its ID in
    // brackets followed by "*".
    EXPECT_EQ(boards, QStringLiteral("A[1]*"));
    EXPECT_EQ(classes, QStringLiteral("S[2]*"));
    // The box gets categories only, never sub-categories.
    EXPECT_EQ(boxItems(box), QStringList{QStringLiteral("A")});

    // The name is trimmed before the lookup. A sub-category's name gives 0 here, just as a
    // category's name gives 0 from GetClassID.
    EXPECT_EQ(GetBoardID(QStringLiteral(" A ")), 1);
    EXPECT_EQ(GetBoardID(QStringLiteral("S")), 0);
    EXPECT_EQ(GetClassID(QStringLiteral("S")), 2);
    EXPECT_EQ(GetClassID(QStringLiteral("A")), 0);
}
