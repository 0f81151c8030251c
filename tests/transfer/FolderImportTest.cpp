// SPDX-License-Identifier: MIT
// A folder of Markdown, web pages and text becomes categories and articles: sub-folders are
// sub-categories, pictures and linked files beside a page are its files, text is read in UTF-8 or
// GB18030, and a folder whose name no category may carry fails only its own files.
#include "TransferFixture.h"

#include "store/AttachmentStore.h"
#include "store/PictureStore.h"
#include "store/TransferStore.h"
#include "transfer/FileNotes.h"
#include "transfer/TextDecoding.h"

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

using FolderImportTest = TransferTest;

// A linear search for the first article with exactly this title. Returns nullopt when there is
// none.
std::optional<ArticleRow> titled(const QString& title)
{
    for (const ArticleRow& row : allArticles())
        if (row.title == title)
            return row;
    return std::nullopt;
}

} // namespace

TEST_F(FolderImportTest, FoldersBecomeCategoriesAndFilesArticlesWithTheirFiles)
{
    const TransferReport report = importAll(fixture(QStringLiteral("folder")));

    // The fixture folder holds six importable files, five of which are imported. The one file
    // inside the badly named folder fails.
    EXPECT_EQ(report.imported, 5);
    EXPECT_EQ(report.failed, 1); // the folder named 坏[名]

    const auto novel = titled(QStringLiteral("红楼梦 读后"));
    ASSERT_TRUE(novel.has_value());
    // This article is in the top folder 读书笔记 itself, so it has no sub-category.
    EXPECT_EQ(categoryPath(*novel), QStringLiteral("读书笔记"));
    EXPECT_EQ(novel->author, QStringLiteral("曹雪芹"));
    EXPECT_EQ(novel->derivation, QStringLiteral("https://example.com/hlm"));
    // Author, source and date come from the file's front matter.
    EXPECT_EQ(novel->dateAndTime, QStringLiteral("2020-05-06 07:08:09"));
    EXPECT_TRUE(novel->content.contains(QStringLiteral("加粗")));
    EXPECT_TRUE(novel->content.contains(QStringLiteral("第一回")));
    // The page's one picture is stored in the picture store and referred to from the content. The
    // only attachment is red.png.
    ASSERT_EQ(pictures::digestsIn(novel->content).size(), 1);
    EXPECT_TRUE(PictureStore::contains(pictures::digestsIn(novel->content)[0]));
    EXPECT_EQ(attachmentDigests(novel->id).keys(), QStringList{QStringLiteral("red.png")});
    EXPECT_EQ(TransferStore::tagsOf(novel->id),
              (QStringList{QStringLiteral("古典"), QStringLiteral("小说")}));

    const auto plainMd = titled(QStringLiteral("no-front-matter"));
    ASSERT_TRUE(plainMd.has_value());
    // A file in a sub-folder goes into the matching sub-category, and without front matter its
    // title is the file name.
    EXPECT_EQ(categoryPath(*plainMd), QStringLiteral("读书笔记/小说"));

    const auto page = titled(QStringLiteral("网页 & 图片"));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(categoryPath(*page), QStringLiteral("网页"));
    EXPECT_EQ(page->author, QStringLiteral("李四"));
    EXPECT_EQ(pictures::digestsIn(page->content).size(), 1);
    // A web page keeps only its body's content, not the <body> element itself.
    EXPECT_FALSE(page->content.contains(QLatin1String("<body")));
    // QMap keys come back sorted, so the order here does not depend on the folder's listing.
    EXPECT_EQ(attachmentDigests(page->id).keys(),
              (QStringList{QStringLiteral("blue.png"), QStringLiteral("report.pdf")}));

    // Running it again finds everything present.
    const TransferReport again = importAll(fixture(QStringLiteral("folder")));
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.skipped, 5);
}

TEST_F(FolderImportTest, AFolderNameNoCategoryMayCarryFailsOnlyItsFiles)
{
    const TransferReport report = importAll(fixture(QStringLiteral("folder")));
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures[0].contains(QStringLiteral("坏[名]"))) << report.failures[0].toStdString();
    EXPECT_TRUE(report.failures[0].contains(QStringLiteral("不允许的字符")))
        << report.failures[0].toStdString();
    // The file inside 坏[名] is the one titled "note", and it must not have been imported.
    EXPECT_FALSE(titled(QStringLiteral("note")).has_value());
}

TEST_F(FolderImportTest, AFolderWithNotesOfItsOwnIsOneCategoryWithItsSubFoldersBelow)
{
    // Importing a folder that holds notes itself makes that folder the category.
    importAll(fixture(QStringLiteral("folder/读书笔记")));
    EXPECT_EQ(categoryPath(*titled(QStringLiteral("红楼梦 读后"))), QStringLiteral("读书笔记"));
    EXPECT_EQ(categoryPath(*titled(QStringLiteral("no-front-matter"))), QStringLiteral("读书笔记/小说"));
}

TEST_F(FolderImportTest, ATargetCategoryTakesTheFilesAndSubFoldersBecomeItsSubCategories)
{
    // With a target category, the folder's own name is not used; its files go into 书 and its
    // sub-folders under it.
    importAll(fixture(QStringLiteral("folder/读书笔记")), {QStringLiteral("书"), QString()});
    EXPECT_EQ(categoryPath(*titled(QStringLiteral("红楼梦 读后"))), QStringLiteral("书"));
    EXPECT_EQ(categoryPath(*titled(QStringLiteral("no-front-matter"))), QStringLiteral("书/小说"));
}

TEST(TextDecoding, TextIsReadAsUtf8WhenItIsValidElseAsGb18030)
{
    const QString chinese = QStringLiteral("简体中文，繁體中文，𠀀");
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {chinese.toUtf8(), chinese},
        {QByteArray("\xef\xbb\xbf") + chinese.toUtf8(), chinese},
        {QByteArray("\xbc\xf2\xcc\xe5\xd6\xd0\xce\xc4"), QStringLiteral("简体中文")}, // GB2312 bytes
        {QByteArray("plain ascii"), QStringLiteral("plain ascii")},
    };
    // Covers plain UTF-8, UTF-8 with its byte-order mark removed, GB2312 bytes, which are invalid
    // as UTF-8, and ASCII, which is valid in both.
    for (const auto& c : cases)
        EXPECT_EQ(textdecoding::decode(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST_F(FolderImportTest, TextFilesInEitherEncodingArriveAsTheirText)
{
    // All files from the 网页 folder go into category 文本 with no sub-category.
    importAll(fixture(QStringLiteral("folder/网页")), {QStringLiteral("文本"), QString()});
    const auto gbk = titled(QStringLiteral("gbk"));
    ASSERT_TRUE(gbk.has_value());
    // The text is kept as decoded: one file ends without a newline and the other with one, and
    // both are kept that way.
    EXPECT_EQ(gbk->content, QStringLiteral("简体中文的文本文件，GB18030 编码。\n第二行"));
    EXPECT_EQ(titled(QStringLiteral("utf8"))->content, QStringLiteral("UTF-8 的文本：你好\n"));
}

TEST(FrontMatter, FieldsAreReadQuotedOrNotAndTagsAsListOrLines)
{
    // The input has CRLF line ends, a double-quoted title with escaped quotes, a single-quoted
    // list item and tags as a YAML list.
    const auto front =
        filenotes::splitFrontMatter(QStringLiteral("---\r\ntitle: \"A \\\"quoted\\\" title\"\r\nauthor: "
                                                   "王五\r\nsource_url: http://x.y/z\r\ntags:\r\n  - one\r\n"
                                                   "  - 'two'\r\n---\r\nBody text\r\n"));
    EXPECT_EQ(front.title, QStringLiteral("A \"quoted\" title"));
    EXPECT_EQ(front.author, QStringLiteral("王五"));
    EXPECT_EQ(front.source, QStringLiteral("http://x.y/z"));
    EXPECT_EQ(front.tags, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The body comes back with LF line ends.
    EXPECT_EQ(front.body, QStringLiteral("Body text\n"));

    // "---" only opens front matter on the first line, so here it stays part of the body.
    EXPECT_EQ(filenotes::splitFrontMatter(QStringLiteral("No front matter\n---\n")).body,
              QStringLiteral("No front matter\n---\n"));
}
