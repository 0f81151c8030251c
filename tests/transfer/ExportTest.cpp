// SPDX-License-Identifier: MIT
// Exports that go back in whole: the ENEX file and the folder tree, imported into an empty data
// file, give the same articles, files and categories; the tree browses offline from its index;
// names written are safe on any file system.
#include "TransferFixture.h"

#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/PictureStore.h"
#include "store/SchemaVersion.h"
#include "store/TransferStore.h"
#include "transfer/EnmlContent.h"
#include "transfer/FileNotes.h"
#include "transfer/PlainMarkdown.h"
#include "transfer/SafeNames.h"
#include "transfer/XhtmlText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// What must come back from an export: the fields, the files by their bytes, where it is filed.
struct Kept
{
    // The content field holds plain text as typed, or HTML in its XHTML spelling. The category
    // field is "name" or "name/sub" as built by categoryPath. The files map goes from file name to
    // a digest of the file's bytes, so the bytes are compared and not just the names. The
    // defaulted == compares every member, tag order included.
    QString title, content, date, author, source, collection, category;
    QMap<QString, QString> files;
    QStringList tags;
    bool operator==(const Kept&) const = default;
};

// Lets gtest print a readable Kept when an EXPECT_EQ fails. Only the number of files is printed,
// not their names or digests.
std::ostream& operator<<(std::ostream& os, const Kept& k)
{
    return os << k.category.toStdString() << " | " << k.title.toStdString() << " | " << k.date.toStdString()
              << " | " << k.author.toStdString() << " | " << k.source.toStdString() << " | " << k.files.size()
              << " files\n"
              << k.content.toStdString();
}

// Takes every stored article in a form two data files can be compared in. Sorting by title makes
// the order independent of how the articles were stored or imported. This relies on the titles
// being distinct: std::sort is not stable, so equal titles would pair up arbitrarily.
QList<Kept> kept()
{
    QList<Kept> all;
    // HTML content is rewritten through xhtml::fromHtml both before and after the round trip. Two
    // spellings of the same markup then compare equal, while plain-text content is compared
    // exactly.
    for (const ArticleRow& row : allArticles())
        all << Kept{row.title,
                    // An ENEX file holds HTML written as XML: the same elements and text, perhaps
                    // spelt differently (<br/>, a="").
                    enml::isHtml(row.content) ? xhtml::fromHtml(row.content) : row.content, row.dateAndTime,
                    row.author, row.derivation, row.collection, categoryPath(row), attachmentDigests(row.id),
                    TransferStore::tagsOf(row.id)};
    // The comparison is case-sensitive, so "A/B:C*D" sorts before "a/b:c*d" and the two stay
    // apart.
    std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.title < b.title; });
    return all;
}

class ExportTest : public TransferTest
{
protected:
    // A collection of every kind: imported notes with pictures and files, a typed plain-text
    // article in a sub-category, an HTML article whose title clashes, a title no file may carry.
    void fillCollection()
    {
        // One note from each of three ENEX fixtures: the default destination here, then 工作/报告,
        // then 工作 with an empty sub-category name, meaning no sub-category. With the three typed
        // articles below, the collection holds six articles.
        importAll(fixture(QStringLiteral("pictures.enex")));
        importAll(fixture(QStringLiteral("pdf.enex")), {QStringLiteral("工作"), QStringLiteral("报告")});
        importAll(fixture(QStringLiteral("long-title.enex")), {QStringLiteral("工作"), QString()});
        const auto category = CategoryStore::addCategory(QStringLiteral("手写"));
        const auto sub = CategoryStore::addSubCategory(category->id, QStringLiteral("日记"));
        // ASSERT_TRUE inside the lambda only returns from the lambda, so fillCollection carries on
        // after a failed add. The test still fails.
        const auto add = [&](const QString& id, const QString& title, const QString& content,
                             qint64 classId) {
            ArticleFields fields;
            // boardId is the category and classId the sub-category; a classId of 0 files the
            // article directly under the category.
            fields.boardId = category->id;
            fields.classId = classId;
            fields.title = title;
            fields.content = content;
            fields.author = QStringLiteral("我");
            fields.collection = QStringLiteral("收藏者");
            // A fixed date string, so the value read back can be compared exactly.
            fields.dateAndTime = QStringLiteral("2024-02-29 23:59:58");
            ASSERT_TRUE(ArticleStore::add(id, fields).has_value());
        };
        // The title "CON" is a reserved device name on Windows and must be written as _CON.html.
        // The plain text has leading spaces, angle brackets and an ampersand, all of which must
        // come back as text and not as markup.
        add(QStringLiteral("A000000000000001"), QStringLiteral("CON"),
            QStringLiteral("第一行\n  缩进的第二行 <不是标签> & 符号\n"), sub->id);
        // "]]>" in the body would end a CDATA section in an ENEX file if written unescaped. The
        // title's separators become underscores: a_b_c_d.
        add(QStringLiteral("A000000000000002"), QStringLiteral("a/b:c*d"),
            QStringLiteral("<p>HTML <b>正文</b> ]]> 结束</p>"), 0);
        // Its safe name, A_B_C_D, clashes case-insensitively with the previous one, so the tree
        // must write it as "A_B_C_D (2)".
        add(QStringLiteral("A000000000000003"), QStringLiteral("A/B:C*D"), QStringLiteral("<p>同名</p>"), 0);
        // The length 9 is given explicitly because the literal starts with a NUL byte, which would
        // otherwise end the array at length 0.
        AttachmentStore::append(QStringLiteral("A000000000000001"), {category->id, sub->id},
                                QStringLiteral("数据.bin"), QStringLiteral(".bin"),
                                QByteArray("\x00\x01\x02binary", 9));
    }
};

} // namespace

// Builds the collection, exports it twice (ENEX and HTML tree), then imports each export into its
// own empty data file and checks that every article's Kept record matches the one taken before the
// export.
TEST_F(ExportTest, EnexAndFolderTreeGoBackInWhole)
{
    fillCollection();
    const QList<Kept> before = kept();
    // 3 imported notes + 3 typed articles.
    ASSERT_EQ(before.size(), 6);
    TempDir out;
    // An export report uses the same summary line as an import, with "imported" counting the
    // articles written.
    EXPECT_EQ(exportAll(out.file(QStringLiteral("enex")), ExportFormat::Enex).summaryLine(),
              QStringLiteral("imported 6, skipped 0, failed 0"));
    EXPECT_EQ(exportAll(out.file(QStringLiteral("tree")), ExportFormat::Html).failed, 0);

    // The ENEX export of the whole collection is one file, enex/Scrivora.enex. The HTML export is
    // the whole folder tree, which the folder import reads back.
    for (const QString& source :
         {out.file(QStringLiteral("enex/Scrivora.enex")), out.file(QStringLiteral("tree"))}) {
        SCOPED_TRACE(source.toStdString());
        // A new data file for each source, brought to the current schema the same way
        // TransferTest::SetUp does, so nothing from the first data file is present.
        DataFolder empty;
        empty.createDataFile();
        schema::UpgradeDataFile();
        // The default destination is used, so each article's category must come from the export
        // itself for categoryPath to match below.
        const TransferReport report = importAll(source);
        EXPECT_EQ(report.summaryLine(), QStringLiteral("imported 6, skipped 0, failed 0"))
            << report.failures.join(u'\n').toStdString();
        const QList<Kept> after = kept();
        ASSERT_EQ(after.size(), before.size());
        // Both lists are sorted by title, so entries at the same index describe the same article.
        for (qsizetype i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]);
        // Kept compares content text only, so this checks that every picture the content refers to
        // was stored again as well.
        for (const ArticleRow& row : allArticles())
            for (const QString& digest : pictures::digestsIn(row.content))
                EXPECT_TRUE(PictureStore::contains(digest));
    }
}

// The ENEX file must read in other tools, not only in ours: xmllint (libxml2) checks it is
// well-formed XML, and a checker on Python's XML parser checks the structure of the format.
TEST_F(ExportTest, TheEnexFileHasTheFormatsStructureForAnOutsideParser)
{
    // findExecutable returns an empty string when the program is not on PATH; the test is skipped
    // rather than failed.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (xmllint.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) or python3 is not installed";
    fillCollection();
    TempDir out;
    ASSERT_EQ(exportAll(out.file(QStringLiteral("enex")), ExportFormat::Enex).failed, 0);
    const QString file = out.file(QStringLiteral("enex/Scrivora.enex"));
    // Output is merged so error text from either stream shows in the failure message. A crash is
    // reported as -1 so it cannot pass as exit code 0. Each run is allowed up to 60 seconds.
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(60000);
        return std::pair{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                         QString::fromUtf8(process.readAll())};
    };
    // --noout makes xmllint only parse and report errors, without echoing the document.
    const auto [lintCode, lintOutput] = run(xmllint, {QStringLiteral("--noout"), file});
    EXPECT_EQ(lintCode, 0) << lintOutput.toStdString();
    // TRANSFER_FIXTURES is a string literal macro, joined at compile time with the script's path
    // beside the fixtures folder.
    const auto [checkCode, checkOutput] =
        run(python, {QStringLiteral(TRANSFER_FIXTURES "/../check_enex.py"), file});
    EXPECT_EQ(checkCode, 0) << checkOutput.toStdString();
    // The script prints counts of notes and resources. Six notes means every article was exported,
    // and the resource count covers the pictures and files carried in the file.
    EXPECT_EQ(checkOutput.trimmed(), QStringLiteral("notes 6, resources 4")) << checkOutput.toStdString();
}

TEST_F(ExportTest, TheTreeBrowsesOfflineFromItsIndex)
{
    fillCollection();
    TempDir out;
    const QString root = out.file(QStringLiteral("tree"));
    // The report is not checked here; the files written are.
    exportAll(root, ExportFormat::Html);

    QFile index(root + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    // Every href in the index is treated as a page. Each one must exist and have a .md twin, so
    // the index may link nothing else.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    int pages = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        // Links are percent-encoded and relative to the tree's root, so they are decoded before
        // being joined to root.
        const QString page = root + u'/' + QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        ASSERT_TRUE(QFile::exists(page)) << page.toStdString();
        ++pages;
        // Every picture and file a page names is beside it.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Matches src or href values with no colon, which excludes links with a scheme, and that
        // lie in a ".files/" folder. Each is resolved against the page's own folder, not the root.
        static const QRegularExpression local(QStringLiteral("(?:src|href)=\"([^\":]+\\.files/[^\"]+)\""));
        for (auto refs = local.globalMatch(text); refs.hasNext();) {
            const QString target =
                QFileInfo(page).path() + u'/' + QUrl::fromPercentEncoding(refs.next().captured(1).toUtf8());
            EXPECT_TRUE(QFile::exists(target)) << target.toStdString();
        }
        // The internal picture scheme must have been rewritten into local files.
        EXPECT_FALSE(text.contains(QLatin1String("scrivora-picture:")));
        // Strips the 5 characters of ".html"; each page must also have been written as Markdown.
        EXPECT_TRUE(QFile::exists(page.left(page.size() - 5) + QStringLiteral(".md")));
    }
    // One page per article, six in all.
    EXPECT_EQ(pages, 6);
    // Names clash, reserved names and separators are written apart and safely.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/手写/a_b_c_d.html")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/手写/A_B_C_D (2).html")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/手写/日记/_CON.html")));
    // Only the owner reads what was written.
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info(it.next());
        EXPECT_FALSE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther))
            << info.filePath().toStdString();
    }
}

TEST_F(ExportTest, ACategoryOrSubCategoryExportsOnlyItsArticles)
{
    fillCollection();
    // Both ids come from the categories created by the fixture imports of pdf.enex and
    // long-title.enex.
    const qint64 work = CategoryStore::categoryId(QStringLiteral("工作"));
    const qint64 reports = CategoryStore::subCategoryIdIn(QStringLiteral("报告"), work);
    TempDir out;
    // A sub-category id of 0 selects the whole category, which holds the two notes imported into
    // 工作.
    EXPECT_EQ(exportAll(out.file(QStringLiteral("a")), ExportFormat::Markdown, {work, 0}).imported, 2);
    EXPECT_EQ(exportAll(out.file(QStringLiteral("b")), ExportFormat::Enex, {work, reports}).imported, 1);
    // An ENEX export of a sub-category is named "category-sub".
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("b/工作-报告.enex"))));
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("a/工作/报告/Quarterly report.md"))));
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("a/工作/报告/Quarterly report.files/report.pdf"))));
    // A Markdown export writes no index.html.
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("a/index.html")))) << "Markdown only";
}

TEST(SafeNames, NamesAreSafeShortEnoughAndDistinct)
{
    const struct
    {
        QString name, safe;
    } cases[] = {
        {QStringLiteral("a/b\\c"), QStringLiteral("a_b_c")},
        {QStringLiteral("tab\there\x01"), QStringLiteral("tab_here_")},
        {QStringLiteral(".."), QStringLiteral("未命名")},
        {QStringLiteral("   "), QStringLiteral("未命名")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("nul"), QStringLiteral("_nul")},
        {QStringLiteral("COM1.txt"), QStringLiteral("_COM1.txt")},
        {QStringLiteral("ends with dot."), QStringLiteral("ends with dot")},
        {QStringLiteral("问：何时？"), QStringLiteral("问：何时？")},
    };
    // Expected names: separators and control characters become "_", names that are only dots or
    // spaces become 未命名, and a leading dot and a trailing dot are dropped. Reserved device names
    // get a "_" prefix, with or without an extension. Full-width punctuation is left alone.
    for (const auto& c : cases)
        EXPECT_EQ(safenames::safe(c.name), c.safe) << c.name.toStdString();

    // A long Chinese title is cut between characters, within the byte limit.
    const QString longTitle = QStringLiteral("长").repeated(100) + QStringLiteral("𠀀").repeated(10);
    const QString cut = safenames::safe(longTitle);
    EXPECT_LE(cut.toUtf8().size(), safenames::MaxBytes);
    // Cutting between characters of at most 4 bytes leaves the name at most 3 bytes short of the
    // limit.
    EXPECT_GE(cut.toUtf8().size(), safenames::MaxBytes - 3);
    EXPECT_TRUE(longTitle.startsWith(cut));
    // A half surrogate pair would not survive the trip through UTF-8, so the round trip must give
    // the same string back.
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut) << "no half character";
    // Every character here is a surrogate pair, so any cut that is not between pairs would end on
    // a high surrogate.
    const QString surrogates = safenames::safe(QStringLiteral("𠀀").repeated(100));
    EXPECT_FALSE(surrogates.back().isHighSurrogate());

    // A Folder remembers the names claimed in it and compares them without regard to case. A clash
    // gets " (n)", counting from 2.
    safenames::Folder folder;
    EXPECT_EQ(folder.claim(QStringLiteral("Note")), QStringLiteral("Note"));
    EXPECT_EQ(folder.claim(QStringLiteral("note")), QStringLiteral("note (2)"));
    EXPECT_EQ(folder.claim(QStringLiteral("NOTE")), QStringLiteral("NOTE (3)"));
    // With an extension the claimed name is "Note.html", which clashes with none of the bare names
    // above.
    EXPECT_EQ(folder.claim(QStringLiteral("Note"), QStringLiteral(".html")), QStringLiteral("Note.html"));
}

// A plain-text article's Markdown, read by a Markdown reader (the folder import's), shows the same
// lines: nothing turns into a heading, list, quote, code, link, emphasis or entity, and lines
// within a paragraph stay apart.
TEST(PlainMarkdown, AReaderShowsThePlainTextAsItWas)
{
    // Each case holds text that a Markdown reader would otherwise turn into markup: headings,
    // lists, quotes, emphasis, code, links, tags, entities, escapes, rules and indented code.
    const QString cases[] = {
        QStringLiteral("# 不是标题\n- 不是列表\n+ 也不是\n1. 不是编号\n2) 还不是\n> 不是引用"),
        QStringLiteral("*不斜* **不粗** _下划_ `不是代码` ~~不删~~"),
        QStringLiteral("[不是链接](http://example.com) ![不是图](a.png) <b>标签</b> a|b|c"),
        QStringLiteral("&copy; &amp; &#32; 反斜杠\\在这里\\"),
        QStringLiteral("第一行\n第二行\n\n第二段\n---\n===\n    缩进四格\n\t制表符"),
        QStringLiteral("C++ 与 C# 和 .NET，e-mail 3.14"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        QTextDocument shown;
        // Goes through the same Markdown reader the folder import uses, and QTextDocument then
        // renders the result as text.
        shown.setHtml(filenotes::markdownToHtml(plainmarkdown::fromPlainText(text)));
        QStringList lines = shown.toPlainText().split(u'\n');
        QStringList expected = text.split(u'\n');
        // Lines are compared with whitespace runs collapsed and blank lines removed. Indentation
        // and paragraph spacing may change, but each line's words must not.
        for (QString& line : lines)
            line = line.simplified();
        for (QString& line : expected)
            line = line.simplified();
        lines.removeAll(QString());
        expected.removeAll(QString());
        EXPECT_EQ(lines, expected);
    }
}
