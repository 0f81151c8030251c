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

#include <QPlainTextEdit>
#include <QSet>

#include <csignal>

namespace {

constexpr int ReadingMs = 120000;

class AttachmentTextTest : public ArticleFixture
{
protected:
    qint64 attach(const QString& articleId, const QString& name, const QByteArray& bytes)
    {
        AttachmentStore::append(articleId, AttachmentStore::articleBoard(articleId), name,
                                name.section(QLatin1Char('.'), -1), bytes);
        return AttachmentStore::list(articleId).first().id;
    }

    static bool readAll()
    {
        AttachmentTextBuild build;
        build.start();
        return build.waitDone(ReadingMs);
    }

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
        QSet<QString> rows;
        for (const QString& id : articles) {
            QList<AttachmentRow> files = AttachmentStore::list(id);
            std::reverse(files.begin(), files.end()); // the list is newest first
            for (const AttachmentRow& file : files)
                if (attachtext::text(file.id).contains(keyword, Qt::CaseInsensitive)) {
                    rows.insert(id + QLatin1Char('\t') + file.fileName);
                    break;
                }
        }
        return rows;
    }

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
    const qint64 program = attach(d, QStringLiteral("setup.exe"), QByteArray("MZ\x90"));
    ASSERT_TRUE(readAll());
    EXPECT_EQ(attachtext::counts().finished, 7);
    EXPECT_EQ(attachtext::state(program), attachtext::State::Unreadable);
    EXPECT_TRUE(attachtext::pending().isEmpty());

    const QStringList articles{a, b, c, d};
    const char* keywords[] = {"量子纠缠", "黄河流域",   "Yellow River", "离散数学",   "GRAPH theory",
                              "朝花夕拾", "lighthouse", "青铜器",       "公众号",     "扫描页面",
                              "修复记录", "e",          "文",           "不存在的词", "keeper"};
    for (const char* k : keywords) {
        const QString keyword = QString::fromUtf8(k);
        SCOPED_TRACE(k);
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
    EXPECT_EQ(river[0].page, 2);
    EXPECT_TRUE(river[0].excerpt.contains(QStringLiteral("黄河流域")));
    EXPECT_EQ(search::FindInAttachments(QStringLiteral("量子纠缠")).value(0).page, 1);

    // With the articles' own field: an article found by its title is listed once, as an article;
    // the categories narrow the attachments' hits too.
    search::Request both = inAttachments(QStringLiteral("lighthouse"));
    both.fields = true;
    search::RowPage page = search::FindRows(both, 1, 0);
    ASSERT_EQ(page.count, 2);
    EXPECT_EQ(page.rows[0].hit.id, d);
    EXPECT_FALSE(page.rows[0].attachment);
    EXPECT_EQ(page.rows[1].hit.id, b);
    EXPECT_EQ(page.rows[1].attachment->fileName, QStringLiteral("reading.odt"));
    both.byBoard = true;
    both.boardId = GetBoardID(QStringLiteral("其他"));
    EXPECT_EQ(search::FindRows(both, 1, 0).count, 1);
    // Paging runs on from the articles' hits into the attachments'.
    both.byBoard = false;
    EXPECT_EQ(search::FindRows(both, 2, 1).rows.value(0).hit.id, b);
    EXPECT_TRUE(search::FindRows(both, 3, 1).rows.isEmpty());
}

TEST_F(AttachmentTextTest, RemovingAnAttachmentOrItsArticleRemovesItsHits)
{
    const QString a = add(QStringLiteral("资料"), {}, QStringLiteral("一"));
    const QString b = add(QStringLiteral("资料"), {}, QStringLiteral("二"));
    const qint64 docx = attach(a, QStringLiteral("lecture.docx"), fixtures::docx(fixtures::docxParagraphs()));
    const qint64 odt = attach(a, QStringLiteral("reading.odt"), fixtures::odt(fixtures::odtParagraphs()));
    attach(b, QStringLiteral("same.docx"), fixtures::docx(fixtures::docxParagraphs()));
    ASSERT_TRUE(readAll());
    ASSERT_EQ(search::FindInAttachments(QStringLiteral("离散数学")).size(), 2);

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
    EXPECT_EQ(attachtext::counts().total, 0);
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
    EXPECT_EQ(attachtext::state(file), attachtext::State::Reading);
    EXPECT_EQ(attachtext::text(file).count(extract::PageEnd), 1);
    ASSERT_EQ(attachtext::pending().value(0).nextPage, 1);

    ASSERT_TRUE(readAll());
    EXPECT_EQ(attachtext::state(file), attachtext::State::Done);
    std::unique_ptr<extract::Document> whole = extract::openDocument(pdf, QStringLiteral("paper.pdf"));
    ASSERT_TRUE(whole);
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
    ASSERT_EQ(ShowFindRows(q, &Lv1, 1, bar), 2);
    EXPECT_EQ(Lv1.topLevelItem(0)->text(0), b);
    EXPECT_EQ(Lv1.topLevelItem(0)->toolTip(1), QStringLiteral("关于黄河流域的笔记"));
    EXPECT_EQ(Lv1.topLevelItem(1)->text(0), a);
    EXPECT_TRUE(Lv1.topLevelItem(1)->toolTip(1).startsWith(QStringLiteral("附件“paper.pdf”第 2 页：")));
    EXPECT_TRUE(Lv1.topLevelItem(1)->toolTip(1).contains(QStringLiteral("黄河流域")));
}

TEST(HitHighlightTest, MarksEveryPlaceAndStepsRoundBothWays)
{
    QWidget host;
    auto* box = new QPlainTextEdit(&host);
    box->setPlainText(QStringLiteral("Alpha beta\nALPHA gamma alpha"));
    HitHighlight hits(box, &host);
    EXPECT_EQ(hits.show(QStringLiteral("alpha")), 3);
    EXPECT_EQ(box->extraSelections().size(), 3);
    EXPECT_EQ(hits.current(), 0);
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("Alpha"));
    hits.next();
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("ALPHA"));
    hits.previous();
    hits.previous();
    EXPECT_EQ(hits.current(), 2);
    hits.next();
    EXPECT_EQ(hits.current(), 0);
    EXPECT_EQ(hits.show(QStringLiteral("delta")), 0);
    EXPECT_TRUE(box->extraSelections().isEmpty());
    hits.next(); // nothing to go to
    EXPECT_EQ(hits.show(QString()), 0);
}

TEST(AttachmentSearchExcerpt, TheWordsAroundTheFirstHit)
{
    const QString text = QStringLiteral("0123456789abcdefghij KEY klmnopqrstuvwxyz");
    EXPECT_EQ(search::Excerpt(text, QStringLiteral("key"), 5), QStringLiteral("…ghij KEY klmn…"));
    EXPECT_EQ(search::Excerpt(QStringLiteral("key at start"), QStringLiteral("KEY"), 3),
              QStringLiteral("key at…"));
    EXPECT_EQ(search::Excerpt(QStringLiteral("no hit\nhere"), QStringLiteral("zzz"), 10),
              QStringLiteral("no hit here"));
    EXPECT_EQ(attachtext::pageAt(QStringLiteral("one\ftwo\fthree\f"), 5), 2);
    EXPECT_EQ(attachtext::pageAt(QStringLiteral("one\ftwo\f"), -1), 1);
}
