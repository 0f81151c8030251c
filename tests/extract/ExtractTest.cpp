// SPDX-License-Identifier: MIT
// Reading the text of attached files: every kind the program reads, page by page, pictures and
// scanned pages through OCR (its error rate printed), and files that can not be read.
#include "Fixtures.h"
#include "extract/Document.h"
#include "extract/Ocr.h"
#include "extract/TextDocuments.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Calls pageText for each index from 0 to pageCount()-1; a document with no pages gives an empty
// list.
QStringList allPages(extract::Document& document)
{
    QStringList pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.append(document.pageText(i));
    return pages;
}

// bytes and expected are functions, so a fixture is built only when the loop reaches its row,
// after the OCR check. A row with ocr set is judged by character error rate rather than exact
// lines.
struct Readable
{
    const char* name;
    QByteArray (*bytes)();
    int pages;
    QStringList (*expected)(); // per the first page, unless the file has two
    bool ocr;
};

QByteArray plainText()
{
    return QStringLiteral("纯文本附件\nplain text attachment\n").toUtf8();
}
QStringList plainLines()
{
    return {QStringLiteral("纯文本附件"), QStringLiteral("plain text attachment")};
}
QByteArray html()
{
    return QStringLiteral("<html><body><h1>网页标题</h1><p>段落 &amp; <b>bold</b> words</p></body></html>")
        .toUtf8();
}
QStringList htmlLines()
{
    return {QStringLiteral("网页标题"), QStringLiteral("段落 & bold words")};
}
QByteArray markdown()
{
    return QStringLiteral("# 笔记标题\n\n*强调*的文字 and **strong** text\n").toUtf8();
}
QStringList markdownLines()
{
    return {QStringLiteral("笔记标题"), QStringLiteral("强调的文字 and strong text")};
}
QByteArray docx()
{
    return fixtures::docx(fixtures::docxParagraphs());
}
QByteArray odt()
{
    return fixtures::odt(fixtures::odtParagraphs());
}

// paper.pdf is the only row with two pages; its expected lines cover page one.
const Readable readables[] = {
    {"notes.txt", plainText, 1, plainLines, false},
    {"page.html", html, 1, htmlLines, false},
    {"notes.md", markdown, 1, markdownLines, false},
    {"lecture.docx", docx, 1, fixtures::docxParagraphs, false},
    {"reading.odt", odt, 1, fixtures::odtParagraphs, false},
    {"paper.pdf", fixtures::textPdf, 2, fixtures::textPdfPage1, false},
    {"scan.pdf", fixtures::scannedPdf, 1, fixtures::scanLines, true},
    {"screenshot.png", fixtures::screenshotPng, 1, fixtures::pictureLines, true},
};

} // namespace

TEST(ExtractTest, EveryKindGivesItsTextPageByPage)
{
    for (const Readable& r : readables) {
        SCOPED_TRACE(r.name);
        // A printed note instead of GTEST_SKIP, because skipping would end the whole test and the
        // other kinds would go unchecked.
        if (r.ocr && !extract::ocrAvailable()) {
            std::printf("[  SKIPPED ] %s: Tesseract with chi_sim and eng is not installed\n", r.name);
            continue;
        }
        std::unique_ptr<extract::Document> document =
            extract::openDocument(r.bytes(), QString::fromLatin1(r.name));
        ASSERT_TRUE(document);
        ASSERT_EQ(document->pageCount(), r.pages);
        const QString first = document->pageText(0);
        // OCR may misread a character (its error rate is measured below); the rest must be exact.
        if (r.ocr)
            EXPECT_LT(fixtures::characterErrorRate(r.expected().join(QString()), first), 0.15)
                << first.toStdString();
        else
            for (const QString& line : r.expected())
                EXPECT_TRUE(first.contains(line)) << first.toStdString() << " lacks " << line.toStdString();
        // The page-end marker must never appear inside one page's text.
        EXPECT_FALSE(first.contains(extract::PageEnd));
    }
}

TEST(ExtractTest, APdfKeepsEachPagesOwnText)
{
    std::unique_ptr<extract::Document> document =
        extract::openDocument(fixtures::textPdf(), QStringLiteral("a.PDF"));
    ASSERT_TRUE(document);
    const QStringList pages = allPages(*document);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("quantum entanglement")));
    // Page one must not contain page two's text, so pages are not merged.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("黄河流域")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("黄河流域"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Yellow River basin")));
}

TEST(ExtractTest, FilesThatCanNotBeReadGiveNoDocument)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"broken.pdf", QByteArray("%PDF-1.4 not really")},
        {"empty.docx", QByteArray()},
        {"other.docx", fixtures::odt({QStringLiteral("x")})}, // a zip without word/document.xml
        {"broken.png", QByteArray("\x89PNG nothing")},
        {"archive.zip", fixtures::docx({QStringLiteral("x")})},
        {"program.exe", QByteArray("MZ")},
    };
    // Each name is paired with content that doesn't match its kind, or with a kind that isn't
    // read. The zip holding docx content shows that the .zip name alone rules it out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(extract::openDocument(c.bytes, QString::fromLatin1(c.name)));
    }
    // readable judges by name only; "Scan.JPEG" shows that extension case does not matter.
    EXPECT_FALSE(extract::readable(QStringLiteral("archive.zip")));
    EXPECT_TRUE(extract::readable(QStringLiteral("Scan.JPEG")));
}

TEST(ExtractTest, RadicalsAndLigaturesBecomeTheCharactersTheyStandFor)
{
    EXPECT_EQ(extract::plainCharacters(QStringLiteral("全⽂检索 量⼦ ⻩河 ﬁnd")),
              QStringLiteral("全文检索 量子 黄河 find"));
    // Fullwidth letters and the circled digit stay as they are, so this is not a full NFKC fold,
    // which would turn them into ABC and 1.
    EXPECT_EQ(extract::plainCharacters(QStringLiteral("ＡＢＣ ① 文")), QStringLiteral("ＡＢＣ ① 文"));
}

TEST(ExtractTest, TextInTheEncodingsChineseFilesComeIn)
{
    const QString text = QStringLiteral("中文编码 GB18030 测试");
    QStringEncoder gb("GB18030");
    // GB18030 support depends on how Qt was built; without it the test stops here.
    ASSERT_TRUE(gb.isValid());
    const QByteArray gbBytes = gb.encode(text);
    // WriteBom puts a byte-order mark in front, which decodeText must recognise and leave out of
    // the text.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16Bytes = utf16.encode(text);
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 byte-order mark must be dropped as well, giving the same text as plain UTF-8.
    const QByteArray utf8WithMark = QByteArray("\xEF\xBB\xBF") + utf8;
    for (const QByteArray& bytes : {utf8, utf8WithMark, gbBytes, utf16Bytes})
        EXPECT_EQ(extract::decodeText(bytes), text);
}

TEST(ExtractTest, RecognisedChineseLosesTesseractsSpacesButKeepsParagraphs)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"敦 煌 壁 画", "敦煌壁画"},
        {"修复\n记录", "修复记录"},               // a line broken inside a sentence
        {"第一段\n\n第二段", "第一段\n\n第二段"}, // paragraphs stay apart
        {"使用 Qt 写", "使用 Qt 写"},             // words of other scripts keep their spaces
        {"hello  world\nnext", "hello world\nnext"},
    };
    // Spaces between Chinese characters and line breaks inside sentences go, blank-line paragraph
    // breaks stay, and runs of spaces elsewhere shrink to one.
    for (const auto& c : cases)
        EXPECT_EQ(extract::tidyRecognisedText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ExtractTest, OcrCharacterErrorRateOnTheFixtures)
{
    if (!extract::ocrAvailable())
        GTEST_SKIP() << "Tesseract with chi_sim and eng is not installed";
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"scan.pdf", fixtures::scannedPdf(), fixtures::scanLines()},
        {"screenshot.png", fixtures::screenshotPng(), fixtures::pictureLines()},
    };
    for (const auto& c : cases) {
        std::unique_ptr<extract::Document> document =
            extract::openDocument(c.bytes, QString::fromLatin1(c.name));
        ASSERT_TRUE(document);
        const QString read = document->pageText(0);
        const double cer = fixtures::characterErrorRate(c.lines.join(QString()), read);
        // The rate and the recognised text are printed on one line so the log records OCR quality
        // even when the test passes.
        std::printf("[ OCR CER  ] %s: %.3f (%s)\n", c.name, cer, qPrintable(read.simplified()));
        EXPECT_LT(cer, 0.1) << c.name;
    }
}

TEST(ExtractTest, OcrStopsWhenCancelled)
{
    if (!extract::ocrAvailable())
        GTEST_SKIP() << "Tesseract with chi_sim and eng is not installed";
    // Cancellation is already set before the call, so recognise must return empty text without
    // finishing.
    std::atomic<bool> cancel{true};
    const QImage picture = fixtures::textPicture(fixtures::scanLines(), 64);
    EXPECT_TRUE(extract::recognise(picture, &cancel).isEmpty());
}
