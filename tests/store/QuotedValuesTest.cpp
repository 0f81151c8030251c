// SPDX-License-Identifier: MIT
// Values written into statements: an identifier or a name holding an apostrophe, or the
// characters a pattern would treat specially, reaches exactly its own row through every member
// that looks rows up by it.
#include "StoreFixture.h"

#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/ReportStore.h"

namespace {

using storetest::StoreTest;

// Neighbours that an apostrophe dropped, or a pattern character taken as a wildcard, would reach
// instead of the row asked for.
const QStringList kIds = {QStringLiteral("it's"), QStringLiteral("its"),        QStringLiteral("a_c"),
                          QStringLiteral("abc"),  QStringLiteral("a%c"),        QStringLiteral("a%xc"),
                          QStringLiteral("''"),   QStringLiteral("x' OR ID<>'")};

// Derives the title from the id, so a loaded title shows which row answered.
QString titleFor(const QString& id)
{
    return QStringLiteral("标题 ") + id;
}

// Before each test, every id in kIds gets an article and one attachment whose bytes are the id's
// UTF-8.
class QuotedValuesTest : public StoreTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first to prepare the store.
        StoreTest::SetUp();
        for (const QString& id : kIds) {
            ArticleFields fields;
            fields.title = titleFor(id);
            fields.content = QStringLiteral("正文");
            fields.dateAndTime = QStringLiteral("2024-01-02 03:04:05");
            ASSERT_TRUE(ArticleStore::add(id, fields)) << id.toStdString();
            // The attachment's data is the id, so reading it back shows whose attachment was
            // reached.
            AttachmentStore::append(id, {}, QStringLiteral("附件.txt"), QStringLiteral("txt"), id.toUtf8());
        }
    }
};

TEST_F(QuotedValuesTest, EveryArticleMemberReachesItsOwnRow)
{
    for (const QString& id : kIds) {
        SCOPED_TRACE(id.toStdString());
        const auto row = ArticleStore::load(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->title, titleFor(id));

        // Asks for fields by name; they come back in the order asked.
        const auto fields = ReportStore::ArticleFields(id, {QStringLiteral("ID"), QStringLiteral("Title")});
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->at(0).second, id);
        EXPECT_EQ(fields->at(1).second, titleFor(id));

        const QList<AttachmentRow> files = AttachmentStore::list(id);
        // More than one attachment would mean the lookup also matched a neighbour, such as "abc"
        // for "a_c".
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(AttachmentStore::data(id, QStringLiteral("附件.txt")), id.toUtf8());
        // Looks the attachment up by its row id instead of by its name.
        EXPECT_EQ(AttachmentStore::rowData(id, files[0].id), id.toUtf8());
        // holds checks the name and the byte size together.
        EXPECT_TRUE(AttachmentStore::holds(id, QStringLiteral("附件.txt"), id.toUtf8().size()));
    }
}

TEST_F(QuotedValuesTest, ChangesTouchOnlyTheRowAskedFor)
{
    // "it's" is changed while its neighbour "its" must stay as it was.
    const QString changed = QStringLiteral("it's");
    ArticleFields fields;
    fields.title = QStringLiteral("改过");
    fields.content = QStringLiteral("正文");
    fields.dateAndTime = QStringLiteral("2024-01-02 03:04:05");
    ASSERT_TRUE(ArticleStore::update(changed, fields));
    // The first attachment is removed and a new one is appended under the same name.
    EXPECT_TRUE(AttachmentStore::removeFirst(changed, QStringLiteral("附件.txt")));
    AttachmentStore::append(changed, {}, QStringLiteral("附件.txt"), QStringLiteral("txt"), "new");
    // Removes "a%c", while "abc" and "a%xc" must survive.
    ASSERT_TRUE(ArticleStore::remove(QStringLiteral("a%c")));

    EXPECT_EQ(ArticleStore::load(changed)->title, QStringLiteral("改过"));
    EXPECT_FALSE(ArticleStore::load(QStringLiteral("a%c")));
    // The removed article's attachments go with it.
    EXPECT_TRUE(AttachmentStore::list(QStringLiteral("a%c")).isEmpty());
    // Every other row keeps its title and attachment.
    for (const QString& id : kIds) {
        if (id == changed || id == QStringLiteral("a%c"))
            continue;
        SCOPED_TRACE(id.toStdString());
        const auto row = ArticleStore::load(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->title, titleFor(id));
        EXPECT_EQ(AttachmentStore::data(id, QStringLiteral("附件.txt")), id.toUtf8());
    }
}

TEST_F(QuotedValuesTest, CategoryNamesAreFoundAsWritten)
{
    // Pairs that differ only by an apostrophe or a pattern character.
    const QStringList names = {QStringLiteral("Tom's"), QStringLiteral("Toms"), QStringLiteral("5%"),
                               QStringLiteral("5_")};
    for (const QString& name : names)
        ASSERT_TRUE(CategoryStore::addCategory(name)) << name.toStdString();
    // Taken names are refused, and only the very name is taken.
    EXPECT_FALSE(CategoryStore::addCategory(QStringLiteral("Tom's")));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // 0 means the name was not found.
        const qint64 id = CategoryStore::categoryId(name);
        ASSERT_NE(id, 0);
        EXPECT_EQ(CategoryStore::byId(id)->name, name);
        ASSERT_TRUE(CategoryStore::addSubCategory(id, name + QStringLiteral("子")));
        // One lookup searches within the given parent, the other searches under any parent.
        EXPECT_NE(CategoryStore::subCategoryIdIn(name + QStringLiteral("子"), id), 0);
        EXPECT_NE(CategoryStore::anySubCategoryId(name + QStringLiteral("子")), 0);
    }
    // By name alone (no ID): the rename reaches the very row.
    ASSERT_TRUE(CategoryStore::renameCategory(QString(), QStringLiteral("Tom's"), QStringLiteral("Tom's 2")));
    EXPECT_NE(CategoryStore::categoryId(QStringLiteral("Tom's 2")), 0);
    // The neighbour "Toms" keeps its name, and the old name is gone.
    EXPECT_NE(CategoryStore::categoryId(QStringLiteral("Toms")), 0);
    EXPECT_EQ(CategoryStore::categoryId(QStringLiteral("Tom's")), 0);
}

} // namespace
