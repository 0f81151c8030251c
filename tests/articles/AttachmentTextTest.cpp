// SPDX-License-Identifier: MIT
// The text of attachments: read in the background from every kind of file, found by a search
// exactly where a scan of the stored text finds it, gone with its attachment or article, and
// read on from where a killed program stopped. The hits in the list and in the opened article.
#include "store/AttachmentText.h"
#include "ArticleFixture.h"
#include "Fixtures.h"
#include "articles/AttachmentTextBuild.h"
#include "articles/FindRows.h"
#include "articles/FrmPage.h"
#include "articles/HitHighlight.h"
#include "extract/Document.h"
#include "extract/Ocr.h"
#include "store/ArticleStore.h"
#include "store/AttachmentSearch.h"
#include "store/AttachmentStore.h"
#include "store/DataAccess.h"

#include "platform/jet/Jet.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QTextBrowser>

#include <csignal>
#include <stdexcept>

namespace {

// The limit in milliseconds for one background read: 120000 ms, two minutes. Both readAll and the
// killed child wait this long at most.
constexpr int ReadingMs = 120000;

// Adds helpers to the article fixture: attaching bytes, running one read to its end, building
// attachment-only requests, and turning result pages and a plain scan of the stored text into
// comparable sets.
class AttachmentTextTest : public ArticleFixture
{
protected:
    // Appends the bytes under the article's own board. The type is the text after the last dot, so
    // "paper.pdf" gives "pdf". The id returned is the first entry of the list, which is the one
    // just added only because the list is newest first, as scanRows also relies on.
    qint64 attach(const QString& articleId, const QString& name, const QByteArray& bytes)
    {
        AttachmentStore::append(articleId, AttachmentStore::articleBoard(articleId), name,
                                name.section(QLatin1Char('.'), -1), bytes);
        return AttachmentStore::list(articleId).first().id;
    }

    // Starts one AttachmentTextBuild and blocks on it. It returns true only if waitDone reports
    // completion within ReadingMs, and callers assert on it, so a timeout stops the test instead
    // of comparing half-read text.
    static bool readAll()
    {
        AttachmentTextBuild build;
        build.start();
        return build.waitDone(ReadingMs);
    }

    // With fields false, only attachment text can produce hits. Callers that want the article's
    // own fields switch fields back on afterwards.
    static search::Request inAttachments(const QString& keyword)
    {
        search::Request q;
        q.keyword = keyword;
        q.fields = false;
        q.attachments = true;
        return q;
    }

    // (article, attachment name) of every hit.
    static QSet<QString> rowsOf(const search::RowPage& page)
    {
        // Each hit becomes "id<TAB>file name". A row found through the article itself has no
        // attachment, so its key ends in a bare tab, as in w + '\t' further down.
        QSet<QString> rows;
        for (const search::Row& row : page.rows)
            rows.insert(row.hit.id + QLatin1Char('\t') +
                        (row.attachment ? row.attachment->fileName : QString()));
        return rows;
    }

    // The same found by reading every stored attachment's text: for each article the first of its
    // attachments (in the order they were stored) whose text holds the keyword.
    QSet<QString> scanRows(const QStringList& articles, const QString& keyword)
    {
        // Reads every attachment's text directly, with no search code involved, so the two sets
        // can be compared.
        QSet<QString> rows;
        for (const QString& id : articles) {
            QList<AttachmentRow> files = AttachmentStore::list(id);
            std::reverse(files.begin(), files.end()); // the list is newest first
            // Going through in stored order and breaking at the first match keeps one row per
            // article: the earliest stored attachment that holds the keyword. The search is held
            // to the same choice.
            for (const AttachmentRow& file : files)
                if (attachtext::text(file.id).contains(keyword, Qt::CaseInsensitive)) {
                    rows.insert(id + QLatin1Char('\t') + file.fileName);
                    break;
                }
        }
        return rows;
    }

    // Creates the two boards the tests name when adding articles. The category filter below
    // depends on articles sitting in different boards.
    void SetUp() override
    {
        ArticleFixture::SetUp();
        board(QStringLiteral("资料"));
        board(QStringLiteral("其他"));
    }
};

} // namespace

TEST_F(AttachmentTextTest, EveryKindIsReadAndTheSearchFindsWhatAScanOfTheTextFinds)
{
    // screenshot.png and scan.pdf only give text through OCR, so without both languages the
    // expected sets could not hold.
    if (!extract::ocrAvailable())
        GTEST_SKIP() << "Tesseract with chi_sim and eng is not installed";
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("论文"), QStringLiteral("量子 content"));
    const QString b = add(QStringLiteral("资料"), {}, QStringLiteral("讲义"));
    const QString c = add(QStringLiteral("其他"), {}, QStringLiteral("扫描件"));
    const QString d = add(QStringLiteral("其他"), {}, QStringLiteral("杂项 lighthouse"));
    attach(a, QStringLiteral("paper.pdf"), fixtures::textPdf());
    attach(a, QStringLiteral("lecture.docx"), fixtures::docx(fixtures::docxParagraphs()));
    attach(b, QStringLiteral("screenshot.png"), fixtures::screenshotPng());
    attach(b, QStringLiteral("reading.odt"), fixtures::odt(fixtures::odtParagraphs()));
    attach(c, QStringLiteral("scan.pdf"), fixtures::scannedPdf());
    attach(d, QStringLiteral("notes.txt"), QStringLiteral("Plain notes: the lighthouse keeper\n").toUtf8());
    // Bytes no reader handles; this attachment must end as Unreadable rather than stay pending.
    const qint64 program = attach(d, QStringLiteral("setup.exe"), QByteArray("MZ\x90"));
    ASSERT_TRUE(readAll());
    // Seven attachments were added. The count of 7 includes the unreadable program, so Unreadable
    // counts as finished.
    EXPECT_EQ(attachtext::counts().finished, 7);
    EXPECT_EQ(attachtext::state(program), attachtext::State::Unreadable);
    EXPECT_TRUE(attachtext::pending().isEmpty());

    const QStringList articles{a, b, c, d};
    // The keywords mix Chinese and English terms, mixed case, multi-word phrases, single
    // characters that hit in many files ("e", "文"), and words found nowhere. Each is held to the
    // scan's result.
    const char* keywords[] = {"量子纠缠", "黄河流域",   "Yellow River", "离散数学",   "GRAPH theory",
                              "朝花夕拾", "lighthouse", "青铜器",       "公众号",     "扫描页面",
                              "修复记录", "e",          "文",           "不存在的词", "keeper"};
    for (const char* k : keywords) {
        const QString keyword = QString::fromUtf8(k);
        SCOPED_TRACE(k);
        // The arguments are page 1 and page size 0. The next check expects the whole result on
        // that one page.
        const search::RowPage found = search::FindRows(inAttachments(keyword), 1, 0);
        EXPECT_EQ(rowsOf(found), scanRows(articles, keyword));
        EXPECT_EQ(found.count, found.rows.size());
    }
    // Words only a picture holds are found through OCR.
    EXPECT_EQ(rowsOf(search::FindRows(inAttachments(QStringLiteral("青铜器")), 1, 0)),
              QSet<QString>{b + QStringLiteral("\tscreenshot.png")});
    EXPECT_EQ(rowsOf(search::FindRows(inAttachments(QStringLiteral("修复记录")), 1, 0)),
              QSet<QString>{c + QStringLiteral("\tscan.pdf")});

    // A hit names its page.
    const QList<search::AttachmentHit> river = search::FindInAttachments(QStringLiteral("黄河流域"));
    ASSERT_EQ(river.size(), 1);
    // Pages are numbered from 1 in hits, so 2 means the PDF's second page.
    EXPECT_EQ(river[0].page, 2);
    EXPECT_TRUE(river[0].excerpt.contains(QStringLiteral("黄河流域")));
    EXPECT_EQ(search::FindInAttachments(QStringLiteral("量子纠缠")).value(0).page, 1);

    // With the articles' own field: an article found by its title is listed once, as an article;
    // the categories narrow the attachments' hits too.
    search::Request both = inAttachments(QStringLiteral("lighthouse"));
    both.fields = true;
    search::RowPage page = search::FindRows(both, 1, 0);
    ASSERT_EQ(page.count, 2);
    // d's title holds "lighthouse", so d is listed once as an article row with no attachment, even
    // though its notes.txt also holds the word. Article hits come before attachment hits.
    EXPECT_EQ(page.rows[0].hit.id, d);
    EXPECT_FALSE(page.rows[0].attachment);
    EXPECT_EQ(page.rows[1].hit.id, b);
    // b has no field hit and is found only through its reading.odt.
    EXPECT_EQ(page.rows[1].attachment->fileName, QStringLiteral("reading.odt"));
    both.byBoard = true;
    // d is in 其他 and b in 资料, so narrowing to 其他 leaves only d's row.
    both.boardId = GetBoardID(QStringLiteral("其他"));
    EXPECT_EQ(search::FindRows(both, 1, 0).count, 1);
    // Paging runs on from the articles' hits into the attachments'.
    both.byBoard = false;
    // Page 2 of size 1 is the second row overall, b's attachment hit. Page 3 of size 1 is past the
    // two rows and empty.
    EXPECT_EQ(search::FindRows(both, 2, 1).rows.value(0).hit.id, b);
    EXPECT_TRUE(search::FindRows(both, 3, 1).rows.isEmpty());
}

TEST_F(AttachmentTextTest, TheIndexFindsInAttachmentsWhatAScanFinds)
{
    // Text stored as the reader stores it, page by page; then every keyword shape searched through
    // the text index and by a scan of the pages, with the same hits, pages and excerpts.
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("笔记"));
    const QString b = add(QStringLiteral("其他"), {}, QStringLiteral("扫描"));
    const QList<QStringList> files = {
        {QStringLiteral("Learning C++ and C# on .NET, see <b>bold</b>."),
         QStringLiteral("Write an e-mail to the end of the list 人")},
        {QStringLiteral("宣纸上的托裱记录 Debian 项目 说明"), QStringLiteral("THE END OF the Day; email")},
        {QStringLiteral("人"), QString(), QStringLiteral("页三：宣纸 C++")},
    };
    QList<qint64> ids;
    for (int f = 0; f < files.size(); ++f) {
        // File 1 goes to b and the others to a, so hits come from two articles.
        const QString article = f == 1 ? b : a;
        ids.append(attach(article, QStringLiteral("file%1.txt").arg(f), QByteArray("x")));
        // The pages are written with storePage rather than read by a build. Reading starts at page
        // 0.
        const attachtext::Pending file{ids.last(), article, QStringLiteral("file%1.txt").arg(f), 0};
        // storePage counts pages from 0, while hits report them from 1.
        for (int page = 0; page < files[f].size(); ++page)
            attachtext::storePage(file, page, files[f][page]);
        // Marking the file Done ends the pending entry, as the reader would.
        attachtext::finish(file, attachtext::State::Done);
    }
    auto hitsOf = [](const QString& keyword) {
        QStringList out;
        for (const search::AttachmentHit& h : search::FindInAttachments(keyword))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(h.articleId, QString::number(h.adjunctId), h.fileName, QString::number(h.page),
                            h.excerpt);
        return out;
    };
    const char* keywords[] = {"C++",         "c#",         ".NET",       "<b>",  "e-mail",  "人",     "宣纸",
                              "Debian 项目", "the end of", "END OF THE", "托裱", "; email", "不存在", "zq"};
    for (const char* k : keywords) {
        const QString keyword = QString::fromUtf8(k);
        SCOPED_TRACE(k);
        const QStringList indexed = hitsOf(keyword);
        // Turning the index off makes the same query scan the pages. It is turned back on before
        // the comparison, so later searches use the index again.
        jet::TextIndex::SetUsedForSearches(false);
        const QStringList scanned = hitsOf(keyword);
        jet::TextIndex::SetUsedForSearches(true);
        EXPECT_EQ(indexed, scanned);
    }
    // "C++" is on the first page of file0 and on the third page of file2.
    EXPECT_EQ(hitsOf(QStringLiteral("C++")).size(), 2);
    // File2's pages are "人", an empty page, and "页三：宣纸 C++". The empty page still counts, so its
    // 宣纸 hit is on page 3, after file1's hit.
    EXPECT_EQ(search::FindInAttachments(QStringLiteral("宣纸")).value(1).page, 3);
    // The first hit for 人 is file0's second page, "...list 人", so its page is 2.
    EXPECT_EQ(search::FindInAttachments(QStringLiteral("人")).value(0).page, 2);
    EXPECT_TRUE(hitsOf(QStringLiteral("不存在")).isEmpty());

    // The index follows removals.
    attachtext::forget(ids[2]);
    EXPECT_EQ(hitsOf(QStringLiteral("宣纸")).size(), 1);
    // The whole text is the pages joined by PageEnd, with one more PageEnd after the last page.
    EXPECT_EQ(attachtext::text(ids[0]), files[0].join(extract::PageEnd) + extract::PageEnd);
}

TEST_F(AttachmentTextTest, PagesStoredOrTakenBackBetweenSearchesAreFoundAsTheyAre)
{
    // The pages a search has read are kept for the next ones; each search must still find the
    // pages as they are then: new ones, removed ones, and one stored by an operation that is then
    // taken back, whose row's ID the next page gets again.
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("一"));
    const QString b = add(QStringLiteral("其他"), {}, QStringLiteral("二"));
    auto file = [&](const QString& article, const QString& name) {
        // Attaches a file and returns its pending entry starting at page 0.
        return attachtext::Pending{attach(article, name, QByteArray("x")), article, name, 0};
    };
    auto hitsOf = [](const QString& keyword) {
        QStringList out;
        for (const search::AttachmentHit& h : search::FindInAttachments(keyword))
            out << h.articleId + QLatin1Char(' ') + h.fileName + QLatin1Char(' ') + QString::number(h.page);
        return out;
    };
    const attachtext::Pending first = file(a, QStringLiteral("first.txt"));
    // The file is never finished. A page stored while its file is still being read is already
    // searchable.
    attachtext::storePage(first, 0, QStringLiteral("人在宣纸上写字"));
    EXPECT_EQ(hitsOf(QStringLiteral("人")), QStringList{a + QStringLiteral(" first.txt 1")});

    const attachtext::Pending second = file(b, QStringLiteral("second.txt"));
    attachtext::storePage(second, 0, QStringLiteral("没有那个字"));
    attachtext::storePage(second, 1, QStringLiteral("人"));
    EXPECT_EQ(hitsOf(QStringLiteral("人")),
              (QStringList{a + QStringLiteral(" first.txt 1"), b + QStringLiteral(" second.txt 2")}));

    try {
        // The attachment and its page are made inside this DataAccess. Leaving the scope by an
        // exception is expected to undo both.
        DataAccess access;
        const attachtext::Pending taken = file(a, QStringLiteral("taken.txt"));
        attachtext::storePage(taken, 0, QStringLiteral("撤回的页"));
        EXPECT_EQ(hitsOf(QStringLiteral("撤回")), QStringList{a + QStringLiteral(" taken.txt 1")});
        throw std::runtime_error("taken back");
    } catch (const std::runtime_error&) {
    }
    // The page taken back must not be found, even though the previous search read it.
    EXPECT_TRUE(hitsOf(QStringLiteral("撤回")).isEmpty());
    // By the test's premise, this file gets the row ID the taken-back file had. Its search must
    // return third.txt's text, not the kept page.
    const attachtext::Pending third = file(b, QStringLiteral("third.txt"));
    attachtext::storePage(third, 0, QStringLiteral("第三个文件"));
    EXPECT_EQ(hitsOf(QStringLiteral("第三")), QStringList{b + QStringLiteral(" third.txt 1")});

    // After first.txt is forgotten, only second.txt's second page still holds 人.
    attachtext::forget(first.adjunctId);
    EXPECT_EQ(hitsOf(QStringLiteral("人")), QStringList{b + QStringLiteral(" second.txt 2")});
    // FindRows must drop article a as well.
    search::Request q;
    q.keyword = QStringLiteral("人");
    q.fields = false;
    q.attachments = true;
    const search::RowPage found = search::FindRows(q, 1, 0);
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(found.rows[0].hit.id, b);
    // The row's title comes from article b.
    EXPECT_EQ(found.rows[0].hit.title, QStringLiteral("二"));
}

TEST_F(AttachmentTextTest, AnArticleStoredAgainIsToldApartFromTheRowItLeft)
{
    // A search with the articles' own field tells the articles it finds through attachments from
    // those its statement finds by their rows, known from earlier searches. An article removed and
    // stored again under its ID takes another row, and the row it left may go to another article.
    auto attachText = [&](const QString& article) {
        // Stores one page holding the keyword as z.txt of the given article.
        const attachtext::Pending file{attach(article, QStringLiteral("z.txt"), QByteArray("x")), article,
                                       QStringLiteral("z.txt"), 0};
        attachtext::storePage(file, 0, QStringLiteral("附件里的关键词"));
    };
    search::Request q = inAttachments(QStringLiteral("关键词"));
    q.fields = true;
    q.field = search::Field::All;
    const QString z = add(QStringLiteral("资料"), {}, QStringLiteral("旧"), QStringLiteral("无关"));
    attachText(z);
    // The string holds a literal tab character, the same key rowsOf builds.
    EXPECT_EQ(rowsOf(search::FindRows(q, 1, 0)), QSet<QString>{z + QStringLiteral("	z.txt")});

    ASSERT_TRUE(ArticleStore::remove(z));
    // w's body holds the keyword. It is added after z is removed, so it may take the row z left.
    const QString w = add(QStringLiteral("资料"), {}, QStringLiteral("新"), QStringLiteral("正文里的关键词"));
    // z is stored again under the same ID and takes another row.
    ASSERT_TRUE(SaveArticle(z, QStringLiteral("资料"), QString(), QStringLiteral("旧"), QString(), QString(),
                            QString(), QStringLiteral("无关"), &tree, true));
    attachText(z);
    const search::RowPage found = search::FindRows(q, 1, 0);
    // w is found through its body, so its key has an empty name. z is found through its new
    // attachment.
    EXPECT_EQ(rowsOf(found), (QSet<QString>{w + QLatin1Char('\t'), z + QStringLiteral("\tz.txt")}));
    ASSERT_EQ(found.rows.size(), 2);
    // The attachment hit must carry z's title "旧", not the title of whichever article now holds
    // z's old row.
    EXPECT_EQ(found.rows[1].hit.title, QStringLiteral("旧"));
}

TEST_F(AttachmentTextTest, TextKeptInOneValueByAnEarlierVersionMovesIntoPages)
{
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("旧文件"));
    const qint64 id = attach(a, QStringLiteral("old.pdf"), QByteArray("x"));
    {
        // As that version stored it: every page in Body, each ended by a form feed.
        DataAccess access;
        // AdjunctID -1 selects no rows, which opens an empty record set that only adds a new row.
        auto rs = access.Write(QStringLiteral("Select * FROM [ScrivoraAttachmentText] WHERE AdjunctID=-1"));
        rs->AddNew();
        SetFieldInt(*rs, "AdjunctID", id);
        SetFieldText(*rs, "StrID", a);
        SetFieldText(*rs, "FileName", QStringLiteral("old.pdf"));
        SetFieldInt(*rs, "State", qint64(attachtext::State::Done));
        SetFieldInt(*rs, "Pages", 2);
        // The text is kept whole in Body, each page ended by a form feed, the way the earlier
        // version stored it.
        SetFieldText(*rs, "Body", QStringLiteral("第一页\f第二页有宣纸\f"));
        rs->UpdateBatch();
    }
    // Text kept whole in Body is not searched until its pages are moved out.
    EXPECT_TRUE(search::FindInAttachments(QStringLiteral("宣纸")).isEmpty());
    // The first call moves this one file. The second finds nothing left to move, so repeating it
    // is harmless.
    EXPECT_EQ(attachtext::movePagesOut(), 1);
    EXPECT_EQ(attachtext::movePagesOut(), 0);
    // The text read back from the moved pages equals the old Body.
    EXPECT_EQ(attachtext::text(id), QStringLiteral("第一页\f第二页有宣纸\f"));
    const QList<search::AttachmentHit> hits = search::FindInAttachments(QStringLiteral("宣纸"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].page, 2);
    EXPECT_EQ(hits[0].fileName, QStringLiteral("old.pdf"));
}

TEST_F(AttachmentTextTest, RemovingAnAttachmentOrItsArticleRemovesItsHits)
{
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("一"));
    const QString b = add(QStringLiteral("资料"), {}, QStringLiteral("二"));
    const qint64 docx = attach(a, QStringLiteral("lecture.docx"), fixtures::docx(fixtures::docxParagraphs()));
    const qint64 odt = attach(a, QStringLiteral("reading.odt"), fixtures::odt(fixtures::odtParagraphs()));
    // The same paragraphs in b give a second hit, so removal of one file can be told apart.
    attach(b, QStringLiteral("same.docx"), fixtures::docx(fixtures::docxParagraphs()));
    ASSERT_TRUE(readAll());
    ASSERT_EQ(search::FindInAttachments(QStringLiteral("离散数学")).size(), 2);

    // Removing one attachment row must also remove that attachment's text, but not its
    // neighbour's.
    ASSERT_TRUE(AttachmentStore::removeRow(a, docx));
    const QList<search::AttachmentHit> left = search::FindInAttachments(QStringLiteral("离散数学"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].articleId, b);
    EXPECT_TRUE(attachtext::text(docx).isEmpty());
    EXPECT_FALSE(attachtext::text(odt).isEmpty());

    ASSERT_TRUE(ArticleStore::remove(b));
    EXPECT_TRUE(search::FindInAttachments(QStringLiteral("离散数学")).isEmpty());
    ASSERT_TRUE(ArticleStore::remove(a));
    EXPECT_TRUE(search::FindInAttachments(QStringLiteral("朝花夕拾")).isEmpty());
    // With both articles removed, no text entries remain.
    EXPECT_EQ(attachtext::counts().total, 0);
    // No orphans are left for the cleanup pass to find.
    EXPECT_EQ(attachtext::forgetOrphans(), 0);
}

TEST_F(AttachmentTextTest, AKillWhileReadingGoesOnFromThePageItReached)
{
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("论文"));
    const QByteArray pdf = fixtures::textPdf();
    const qint64 file = attach(a, QStringLiteral("paper.pdf"), pdf);

    // The child process stores the first page and is killed before the second.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            AttachmentTextBuild build;
            build.setAfterPage([](qint64, int page) {
                if (page == 0)
                    std::raise(SIGKILL);
            });
            build.start();
            build.waitDone(ReadingMs);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The killed read leaves the file Reading, with one page stored, and the pending entry resumes
    // at page 1.
    EXPECT_EQ(attachtext::state(file), attachtext::State::Reading);
    EXPECT_EQ(attachtext::text(file).count(extract::PageEnd), 1);
    ASSERT_EQ(attachtext::pending().value(0).nextPage, 1);

    ASSERT_TRUE(readAll());
    EXPECT_EQ(attachtext::state(file), attachtext::State::Done);
    std::unique_ptr<extract::Document> whole = extract::openDocument(pdf, QStringLiteral("paper.pdf"));
    ASSERT_TRUE(whole);
    // The resumed read must yield exactly both pages once each, so page 0 is neither repeated nor
    // lost.
    EXPECT_EQ(attachtext::text(file),
              whole->pageText(0) + extract::PageEnd + whole->pageText(1) + extract::PageEnd);
}

TEST_F(AttachmentTextTest, AHitInAnAttachmentNamesItAndItsPageInTheList)
{
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("论文"));
    const QString b =
        add(QStringLiteral("资料"), {}, QStringLiteral("黄河笔记"), QStringLiteral("关于黄河流域的笔记"));
    attach(a, QStringLiteral("paper.pdf"), fixtures::textPdf());
    ASSERT_TRUE(readAll());
    search::Request q = inAttachments(QStringLiteral("黄河流域"));
    q.fields = true;
    q.field = search::Field::All;
    QTreeWidget Lv1;
    FrmPage bar;
    // b is found through its body and a through page 2 of its PDF, so two rows are shown.
    ASSERT_EQ(ShowFindRows(q, &Lv1, 1, bar), 2);
    EXPECT_EQ(Lv1.topLevelItem(0)->text(0), b);
    // A field hit's tooltip shows the text that matched.
    EXPECT_EQ(Lv1.topLevelItem(0)->toolTip(1), QStringLiteral("关于黄河流域的笔记"));
    EXPECT_EQ(Lv1.topLevelItem(1)->text(0), a);
    // An attachment hit's tooltip names the file and its page, then shows the excerpt.
    EXPECT_TRUE(Lv1.topLevelItem(1)->toolTip(1).startsWith(QStringLiteral("附件“paper.pdf”第 2 页：")));
    EXPECT_TRUE(Lv1.topLevelItem(1)->toolTip(1).contains(QStringLiteral("黄河流域")));
}

TEST(HitHighlightTest, MarksEveryPlaceAndStepsRoundBothWays)
{
    QWidget host;
    auto* box = new QPlainTextEdit(&host);
    box->setPlainText(QStringLiteral("Alpha beta\nALPHA gamma alpha"));
    HitHighlight hits(box, &host);
    // The match is case-insensitive: "Alpha", "ALPHA" and "alpha" all count.
    EXPECT_EQ(hits.show(QStringLiteral("alpha")), 3);
    EXPECT_EQ(box->extraSelections().size(), 3);
    // The current hit is counted from 0. show selects the first hit in the box.
    EXPECT_EQ(hits.current(), 0);
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("Alpha"));
    hits.next();
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("ALPHA"));
    hits.previous();
    // From hit 1, two steps back go to 0 and then wrap to the last hit, 2.
    hits.previous();
    EXPECT_EQ(hits.current(), 2);
    hits.next();
    // Stepping on from the last hit wraps to the first.
    EXPECT_EQ(hits.current(), 0);
    // A word with no match clears the old marks.
    EXPECT_EQ(hits.show(QStringLiteral("delta")), 0);
    EXPECT_TRUE(box->extraSelections().isEmpty());
    hits.next(); // nothing to go to
    // An empty keyword marks nothing.
    EXPECT_EQ(hits.show(QString()), 0);
}

TEST(HitHighlightTest, TheReadingViewIsMarkedAndTheKeysGoThroughTheOneThatShows)
{
    QWidget host;
    auto* box = new QPlainTextEdit(&host);
    box->setPlainText(QStringLiteral("<p>Alpha <b>beta</b></p><p class=\"alpha\">gamma ALPHA</p>"));
    auto* view = new QTextBrowser(&host);
    // The view renders the box's text as HTML. The "alpha" inside the class attribute is in the
    // source but not in the rendered text.
    view->setHtml(box->toPlainText());
    view->hide();
    HitHighlight hits(box, &host);
    hits.setView(view);
    // The source holds the word three times (once in a tag); the formatted text twice.
    EXPECT_EQ(hits.show(QStringLiteral("alpha")), 3);
    EXPECT_EQ(hits.viewCount(), 2);
    EXPECT_EQ(view->extraSelections().size(), 2);

    // While the view is hidden, the keys move the box's hit, from 0 to 1, and leave the view's at
    // 0.
    hits.next(); // the view is hidden: the edit box moves
    EXPECT_EQ(hits.current(), 1);
    EXPECT_EQ(hits.viewCurrent(), 0);
    view->show();
    // Once the view shows, the keys move the view's hit, from 0 to 1. The next step wraps to 0 and
    // the step back returns to 1.
    hits.next();
    EXPECT_EQ(hits.viewCurrent(), 1);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("ALPHA"));
    hits.next();
    EXPECT_EQ(hits.viewCurrent(), 0);
    hits.previous();
    EXPECT_EQ(hits.viewCurrent(), 1);
    // The box's hit stays at 1 while the view is the one moved.
    EXPECT_EQ(hits.current(), 1);

    // A new document in the view (another article shown) is marked again.
    view->setHtml(QStringLiteral("<p>only one alpha here</p>"));
    // After the view gets a new document, viewChanged marks it again and selects its first hit.
    hits.viewChanged();
    EXPECT_EQ(hits.viewCount(), 1);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("alpha"));
    EXPECT_EQ(hits.show(QString()), 0);
    EXPECT_TRUE(view->extraSelections().isEmpty());
}

TEST(AttachmentSearchExcerpt, TheWordsAroundTheFirstHit)
{
    const QString text = QStringLiteral("0123456789abcdefghij KEY klmnopqrstuvwxyz");
    // The match is found regardless of case and kept in its own case. Five characters are kept on
    // each side, "ghij " and " klmn", and an ellipsis marks each cut.
    EXPECT_EQ(search::Excerpt(text, QStringLiteral("key"), 5), QStringLiteral("…ghij KEY klmn…"));
    // A hit at the start gets no leading ellipsis. The three characters after it are " at".
    EXPECT_EQ(search::Excerpt(QStringLiteral("key at start"), QStringLiteral("KEY"), 3),
              QStringLiteral("key at…"));
    // With no hit, the text is returned from its start with the newline turned into a space, and
    // no ellipsis.
    EXPECT_EQ(search::Excerpt(QStringLiteral("no hit\nhere"), QStringLiteral("zzz"), 10),
              QStringLiteral("no hit here"));
    // "one\f" takes offsets 0–3, so offset 5 falls in "two", the second page.
    EXPECT_EQ(attachtext::pageAt(QStringLiteral("one\ftwo\fthree\f"), 5), 2);
    // A negative offset counts as the first page.
    EXPECT_EQ(attachtext::pageAt(QStringLiteral("one\ftwo\f"), -1), 1);
}
