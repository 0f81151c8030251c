// SPDX-License-Identifier: MIT
// What a browser capture brings besides its text: title, address and files read from the payload
// (an older payload still taken whole), pictures moved into the data file once each, and the
// reading view that shows them from there and from nowhere else.
#include "articles/capture/CapturedPage.h"
#include "DataFolder.h"
#include "articles/ReadingView.h"
#include "platform/report/ActiveReport.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/ReportViewer.h"
#include "report/ArticleReport.h"
#include "report/ExportFormats.h"
#include "store/ArticleStore.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/PictureStore.h"
#include "store/Restore.h"
#include "store/WorkProgress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using capture::CapturedPage;

namespace {

// A real picture of `size` pixels in one colour, as the bytes of a PNG file.
QByteArray png(QColor colour, int size = 8)
{
    // Fills a square image of one colour and encodes it as PNG into an in-memory buffer, so the
    // tests get real picture bytes without touching the disk.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The alt attribute comes before src, and the tests match on that exact prefix once the src is
// replaced. The type goes into the data URL as given, so a caller can declare any type for the
// same bytes.
QString inlinePicture(const QByteArray& bytes, const char* type = "image/png")
{
    return QStringLiteral("<img alt=\"图\" src=\"data:%1;base64,%2\">")
        .arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

// A port on this machine that only listens: anything that tries the network knocks here.
class Listener
{
public:
    // The address is value-initialised, so its port is zero and the kernel picks a free loopback
    // port, which getsockname reads back. If any step fails, port_ stays 0, and the test asserts
    // against that.
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    // Closes only a socket that was actually created; -1 means none.
    ~Listener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }
    // Nothing ever accepts, so a connection attempt stays queued and the listening socket reports
    // POLLIN. A zero timeout makes the check immediate, so callers must wait before asking.
    bool knocked() const
    {
        pollfd waiting{fd_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The pictures `pdfimages -list` finds in a PDF file, or -1 when the tool is missing.
int picturesInPdf(const QString& pdf)
{
    // A missing tool yields -1 rather than a failure, so callers can skip the count.
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (pdfimages.isEmpty())
        return -1;
    QProcess list;
    list.start(pdfimages, {QStringLiteral("-list"), pdf});
    // A run longer than 30 seconds is treated like a missing tool.
    if (!list.waitForFinished(30000))
        return -1;
    // A header of two lines, then one line per picture drawn.
    return int(QString::fromUtf8(list.readAllStandardOutput()).trimmed().split(u'\n').size()) - 2;
}

} // namespace

// A payload's extras are recognised only as complete meta elements at its very start. Anything
// else, including such an element after the text or one left unfinished, stays part of html
// untouched.
TEST(CapturedPayload, ExtrasAreReadFromTheLeadingElementsAndAnOlderPayloadIsTakenWhole)
{
    const QString html = QStringLiteral("<p>床前明月光，<b>疑是地上霜</b></p>");
    struct Case
    {
        const char* what;
        QString payload;
        QString title, source, text;
        int files;
    } cases[] = {
        {"older HTML payload", html, {}, {}, html, 0},
        {"a link",
         QStringLiteral("https://example.com/a?b=1&c=2"),
         {},
         {},
         QStringLiteral("https://example.com/a?b=1&c=2"),
         0},
        {"plain text with spaces around",
         QStringLiteral("  静夜思 \n"),
         {},
         {},
         QStringLiteral("  静夜思 \n"),
         0},
        {"title and address",
         QStringLiteral(
             "<meta name=\"scrivora-title\" content=\"静夜思 &quot;李白&quot; &amp; &lt;唐&gt;\">\n"
             "<meta name=\"scrivora-source\" content=\"https://example.com/p?a=1&amp;b=2\">\n") +
             html,
         QStringLiteral("静夜思 \"李白\" & <唐>"), QStringLiteral("https://example.com/p?a=1&b=2"), html, 0},
        {"a file, its name stripped of folders",
         QStringLiteral("<meta name=\"scrivora-attachment\" data-file=\"../../网页存档.mhtml\" content=\"") +
             QString::fromLatin1(QByteArray("MIME-Version: 1.0").toBase64()) + QStringLiteral("\">") + html,
         {},
         {},
         html,
         1},
        {"an element of a later kind is passed over",
         QStringLiteral(
             "<meta name=\"scrivora-colour\" content=\"red\"><meta name=\"scrivora-title\" content=\"t\">") +
             html,
         QStringLiteral("t"),
         {},
         html,
         0},
        {"a file that is not base64 is left out, the text kept",
         QStringLiteral("<meta name=\"scrivora-attachment\" data-file=\"a.mhtml\" content=\"@@@\">") + html,
         {},
         {},
         html,
         0},
        {"an element inside the text is text",
         html + QStringLiteral("<meta name=\"scrivora-title\" content=\"t\">"),
         {},
         {},
         html + QStringLiteral("<meta name=\"scrivora-title\" content=\"t\">"),
         0},
        {"an unfinished element is text",
         QStringLiteral("<meta name=\"scrivora-title\" content=\"t"),
         {},
         {},
         QStringLiteral("<meta name=\"scrivora-title\" content=\"t"),
         0},
    };
    // SCOPED_TRACE names the case in every failure message from the checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CapturedPage page = capture::ReadCapturedPage(c.payload);
        EXPECT_EQ(page.title, c.title);
        EXPECT_EQ(page.source, c.source);
        EXPECT_EQ(page.html, c.text);
        EXPECT_EQ(page.files.size(), c.files);
    }
    // This depends on the table's order: index 4 is the attachment case, whose file name loses its
    // "../../" folders.
    const CapturedPage withFile = capture::ReadCapturedPage(cases[4].payload);
    ASSERT_EQ(withFile.files.size(), 1);
    EXPECT_EQ(withFile.files[0].name, QStringLiteral("网页存档.mhtml"));
    EXPECT_EQ(withFile.files[0].data, QByteArray("MIME-Version: 1.0"));
}

// The title holds every character HTML escaping must handle, and the source holds ?, & and #. All
// must survive a write and a read unchanged.
TEST(CapturedPayload, WhatIsWrittenReadsBackTheSame)
{
    CapturedPage page;
    page.title = QStringLiteral("标题 \"引号\" & <尖括号> '单引号'");
    page.source = QStringLiteral("https://mp.weixin.qq.com/s?__biz=MzA&mid=1&idx=1#rd");
    // The length 9 is given explicitly because the bytes start with a NUL, which would otherwise
    // end the array at zero bytes.
    page.files = {{QStringLiteral("网页存档.mhtml"), QByteArray("\0\x01\xff mhtml", 9)}};
    page.html = QStringLiteral("<p>正文</p>");
    const CapturedPage back = capture::ReadCapturedPage(capture::WriteCapturedPage(page));
    EXPECT_EQ(back.title, page.title);
    EXPECT_EQ(back.source, page.source);
    ASSERT_EQ(back.files.size(), 1);
    EXPECT_EQ(back.files[0].name, page.files[0].name);
    EXPECT_EQ(back.files[0].data, page.files[0].data);
    EXPECT_EQ(back.html, page.html);
}

TEST(CapturedPayload, FilesOfEveryLengthTravelAndBrokenBase64IsRefused)
{
    // Lengths 1 to 4 give base64 with two '=', one '=', none, and a second group again with two.
    // The last array adds a NUL and bytes above 0x7f.
    for (const QByteArray& bytes : {QByteArray("a"), QByteArray("ab"), QByteArray("abc"), QByteArray("abcd"),
                                    QByteArray("\xff\xfe\x00\x80\x7f", 5)}) {
        CapturedPage page;
        page.files = {{QStringLiteral("f.bin"), bytes}};
        const CapturedPage back = capture::ReadCapturedPage(capture::WriteCapturedPage(page));
        ASSERT_EQ(back.files.size(), 1) << bytes.toHex().toStdString();
        EXPECT_EQ(back.files[0].data, bytes);
    }
    // Each string breaks base64 in a different way: a length that is not a multiple of four,
    // padding in the middle or too much of it, a space, a newline, or a non-ASCII character. The
    // file must be refused while the text after the element is still read.
    for (const char* broken :
         {"A", "AB=C", "ABC==", "AB C", "QUJD\u00e9", "QQ===", "QQ==QUFB", " QUJ", "QUJDQUJ\n"}) {
        const QString payload =
            QStringLiteral("<meta name=\"scrivora-attachment\" data-file=\"f.bin\" content=\"") +
            QString::fromUtf8(broken) + QStringLiteral("\">text");
        const CapturedPage page = capture::ReadCapturedPage(payload);
        EXPECT_TRUE(page.files.isEmpty()) << broken;
        EXPECT_EQ(page.html, QStringLiteral("text"));
    }
}

// Each test gets its own DataFolder with a fresh data file. The store counts asserted below
// therefore cover only what that test put in.
class CapturedPictures : public ::testing::Test
{
protected:
    void SetUp() override { folder.createDataFile(); }
    DataFolder folder;
};

TEST_F(CapturedPictures, EachPictureIsKeptOnceAndNamedByItsLocalReference)
{
    // Blue is 12 pixels against red's 8, so the two files differ in size as well as in content.
    const QByteArray red = png(Qt::red), blue = png(Qt::blue, 12);
    const QString html = QStringLiteral("<p>两张图，一张出现两次</p>") + inlinePicture(red) +
                         inlinePicture(blue, "image/webp") + QStringLiteral("<p>再来</p>") +
                         inlinePicture(red) +
                         // Not pictures, or not readable: left as they came.
                         QStringLiteral("<img src=\"data:text/html;base64,PHA+\">") +
                         QStringLiteral("<img src=\"data:image/png;base64,@@notbase64@@\">") +
                         QStringLiteral("<img src=\"https://example.com/x.png\">");

    // kept counts replaced occurrences, so the red picture used twice counts twice, giving 3.
    // failed counts only the image/png element whose base64 is unreadable; the text/html data URL
    // and the https address count as neither.
    const capture::KeptPictures kept = capture::KeepPictures(html);
    EXPECT_EQ(kept.kept, 3);
    EXPECT_EQ(kept.failed, 1); // the image that is not base64
    EXPECT_FALSE(kept.html.contains(QLatin1String("data:image/png;base64,iVBOR")));
    EXPECT_TRUE(kept.html.contains(QLatin1String("data:text/html;base64,PHA+")));
    EXPECT_TRUE(kept.html.contains(QLatin1String("@@notbase64@@")));
    EXPECT_TRUE(kept.html.contains(QLatin1String("https://example.com/x.png")));
    EXPECT_TRUE(kept.html.startsWith(
        QStringLiteral("<p>两张图，一张出现两次</p><img alt=\"图\" src=\"scrivora-picture:")));
    // digestsIn lists each digest once, in order of first appearance: three references yield red
    // then blue.
    const QList<QString> digests = pictures::digestsIn(kept.html);
    ASSERT_EQ(digests, (QList<QString>{pictures::digestOf(red), pictures::digestOf(blue)}));
    // The stored type is the one the data URL declared, not one read from the bytes: blue is PNG
    // data declared as webp.
    EXPECT_EQ(PictureStore::get(digests[1])->mimeType, QStringLiteral("image/webp"));
    EXPECT_EQ(PictureStore::count(), 2);
    const qint64 bytes = PictureStore::totalBytes();
    // The store holds the decoded bytes once per picture, so the total is the two PNG files, with
    // red not doubled.
    EXPECT_EQ(bytes, red.size() + blue.size());

    // The same page captured again: the same text, and not one byte more in the data file.
    EXPECT_EQ(capture::KeepPictures(html).html, kept.html);
    EXPECT_EQ(PictureStore::count(), 2);
    EXPECT_EQ(PictureStore::totalBytes(), bytes);
}

TEST_F(CapturedPictures, LargePicturesAreKeptByteForByteAndOneBrokenInsideStaysWhole)
{
    // A deterministic byte pattern, so any truncation or shift in the stored copy fails the
    // equality check below.
    QByteArray large(300 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) >> 3);
    // Readable up to a character in its middle; one whose base64 ends before its attribute does.
    QString broken = inlinePicture(QByteArray(60 * 1000, 'p'));
    // The middle character of the element falls inside its long base64 run. '!' is outside the
    // alphabet, so the whole picture is unreadable and must stay whole, not be cut at that point.
    broken[broken.size() / 2] = u'!';
    const QString overlong = QStringLiteral("<img src=\"data:image/png;base64,QUJD QUJD\">");
    const QString html = QStringLiteral("<p>大图</p>") + inlinePicture(large) + broken + overlong +
                         inlinePicture(large.left(1000)) + QStringLiteral("<p>完</p>");

    const capture::KeptPictures kept = capture::KeepPictures(html);
    // Kept are the large picture and its first 1000 bytes; failed are the broken one and the
    // overlong one.
    EXPECT_EQ(kept.kept, 2);
    EXPECT_EQ(kept.failed, 2);
    EXPECT_TRUE(kept.html.contains(broken));
    EXPECT_TRUE(kept.html.contains(overlong));
    // The last picture is replaced, and the text after it ends the result unchanged.
    EXPECT_TRUE(kept.html.endsWith(QStringLiteral("\"><p>完</p>")));
    EXPECT_EQ(PictureStore::get(pictures::digestOf(large))->data, large);
    EXPECT_EQ(PictureStore::get(pictures::digestOf(large.left(1000)))->data, large.left(1000));
    EXPECT_EQ(PictureStore::count(), 2);
}

TEST_F(CapturedPictures, AHandOverIsTakenWithItsExtrasAndItsPicturesKept)
{
    const QByteArray red = png(Qt::red);
    // Two pictures whose addresses have one length and one ending, and differ at the start only.
    const QByteArray common(300, 'x');
    const QByteArray first = "A" + common, second = "B" + common;
    const QString text = QStringLiteral("<p>正文</p>") + inlinePicture(red) + inlinePicture(first) +
                         inlinePicture(second) + inlinePicture(red) +
                         // '=' inside the base64 is not base64: left as it came.
                         QStringLiteral("<img src=\"data:image/png;base64,QQ==QUFB\">");
    struct Case
    {
        const char* what;
        QString payload;
        QString title, source;
        int files;
    } cases[] = {
        {"with title, source and a file",
         QStringLiteral("<meta name=\"scrivora-title\" content=\"标题\">\n"
                        "<meta name=\"scrivora-source\" content=\"https://example.com/a?b=1&amp;c=2\">\n"
                        "<meta name=\"scrivora-attachment\" data-file=\"page.mhtml\" content=\"") +
             QString::fromLatin1(QByteArray("MIME").toBase64()) + QStringLiteral("\">\n") + text,
         QStringLiteral("标题"), QStringLiteral("https://example.com/a?b=1&c=2"), 1},
        {"an older payload", text, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TakeCapturedPage returns the read page with its pictures already kept. Its counts are
        // those of KeepPictures: red twice plus first and second make 4, and the padded element
        // makes 1 failure.
        const capture::TakenPage taken = capture::TakeCapturedPage(c.payload);
        EXPECT_EQ(taken.page.title, c.title);
        EXPECT_EQ(taken.page.source, c.source);
        EXPECT_EQ(taken.page.files.size(), c.files);
        EXPECT_EQ(taken.kept, 4);
        EXPECT_EQ(taken.failed, 1);
        EXPECT_TRUE(
            taken.page.html.startsWith(QStringLiteral("<p>正文</p><img alt=\"图\" src=\"scrivora-picture:")));
        EXPECT_TRUE(taken.page.html.endsWith(QStringLiteral("<img src=\"data:image/png;base64,QQ==QUFB\">")));
        EXPECT_EQ(
            pictures::digestsIn(taken.page.html),
            (QList<QString>{pictures::digestOf(red), pictures::digestOf(first), pictures::digestOf(second)}));
        // The same as reading the payload and keeping its text's pictures one after the other.
        EXPECT_EQ(taken.page.html, capture::KeepPictures(capture::ReadCapturedPage(c.payload).html).html);
    }
    // Both cases run against one store, and the second adds nothing, so three pictures in all.
    EXPECT_EQ(PictureStore::count(), 3);
    EXPECT_EQ(PictureStore::get(pictures::digestOf(second))->data, second);
}

TEST_F(CapturedPictures, TheReadingViewShowsStoredPicturesAndReachesNothingElse)
{
    // Bound before the view exists; every network address in the text below points at this port.
    const Listener web;
    ASSERT_NE(web.port(), 0);
    const QString port = QString::number(web.port());
    const QByteArray green = png(Qt::green);
    const QString onDisk = folder.file(QStringLiteral("local.png"));
    QFile file(onDisk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(green);
    file.close();

    // Only red and blue enter the store; everything else in the text must stay unshown.
    const QString kept =
        capture::KeepPictures(inlinePicture(png(Qt::red)) + inlinePicture(png(Qt::blue))).html;
    const QString text =
        QStringLiteral("<h1>标题</h1>") + kept +
        QStringLiteral("<img src=\"http://127.0.0.1:%1/a.png\">"
                       "<img src=\"https://127.0.0.1:%1/b.png\">"
                       "<img src=\"ftp://127.0.0.1:%1/c.png\">"
                       "<img src=\"file://%2\"><img src=\"%2\">"
                       "<link rel=\"stylesheet\" href=\"http://127.0.0.1:%1/s.css\">")
            .arg(port, onDisk) +
        inlinePicture(green) + // inline pictures are not shown either: the store holds them
        pictures::referenceTo(pictures::digestOf("never stored")).prepend(QStringLiteral("<img src=\"")) +
        QStringLiteral("\">");

    ReadingView view;
    view.resize(600, 400);
    view.showArticle(text);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.picturesShown(), 2);
    EXPECT_EQ(view.picturesMissing(), 7);
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("标题")));
    // What is drawn: the stored red and blue, never the green of the file or the inline picture.
    const QImage drawn = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int redDots = 0, greenDots = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            redDots += drawn.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
            greenDots += drawn.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
        }
    EXPECT_GT(redDots, 0);
    EXPECT_EQ(greenDots, 0) << "a picture came from outside the data file";
    // Gives any connection started from the event loop time to reach the listener before knocked()
    // checks it without waiting.
    QTest::qWait(200);
    EXPECT_FALSE(web.knocked()) << "the reading view reached out to the network";

    // A saved article's paragraphs are blank lines (its paragraph tags became line breaks); they stay
    // apart, and sections of HTML5 are blocks.
    view.showArticle(QStringLiteral("<article><h2>题</h2>\n\n第一段。\r\n\r\n第二段。\n<figure><img "
                                    "src=\"x\"><figcaption>图注</figcaption></figure></article>"));
    EXPECT_EQ(view.toPlainText().split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("题"), QStringLiteral("第一段。"), QStringLiteral("第二段。 "),
                           QStringLiteral("\uFFFC"), QStringLiteral("图注")}));

    // Plain text stays plain, markup characters and all.
    view.showArticle(QStringLiteral("1 < 2 且 3 > 2"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("1 < 2 且 3 > 2"));
}

TEST(ReadingViewSource, TheWholeAddressStandsAboveTheArticleAsALinkThatOpensNothing)
{
    // Long, and full of tag-like text, quotes and a fragment, to show the address is neither
    // shortened nor read as HTML.
    const QString source = QStringLiteral("https://mp.weixin.qq.com/s?__biz=") + QString(150, u'q') +
                           QStringLiteral("&x=<b>粗</b>&q=\"引号\"#尾");
    ReadingView view;
    view.resize(600, 400);
    view.show();
    struct Case
    {
        const char* what;
        QString text;
        QStringList lines; // the article's lines under the source line
    } cases[] = {
        {"HTML",
         QStringLiteral("<h1>标题</h1><p>正文</p>"),
         {QStringLiteral("标题"), QStringLiteral("正文")}},
        {"plain text", QStringLiteral("1 < 2\n第二行"), {QStringLiteral("1 < 2"), QStringLiteral("第二行")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.showArticle(c.text, source);
        const QTextDocument* document = view.document();
        // The first line is the label plus the entire address; the article's own lines follow it
        // unchanged.
        EXPECT_EQ(document->toPlainText().split(u'\n'),
                  QStringList{QStringLiteral("来源：") + source} + c.lines);
        // Text, not markup: escaped in the document's HTML, and the address's own tags make nothing bold.
        const QString html = document->toHtml();
        EXPECT_TRUE(html.contains(source.toHtmlEscaped())) << html.toStdString();
        EXPECT_FALSE(html.contains(QLatin1String("<b>粗</b>")));
        const QTextBlock line = document->begin();
        bool linked = false;
        // Walks the fragments of the source line. None may be bold, and the anchor fragment must
        // be exactly the address, linking to it and underlined.
        for (auto it = line.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_NE(format.fontWeight(), QFont::Bold);
            if (format.isAnchor()) {
                EXPECT_EQ(it.fragment().text(), source);
                EXPECT_EQ(format.anchorHref(), source);
                EXPECT_TRUE(format.fontUnderline());
                linked = true;
            }
        }
        EXPECT_TRUE(linked);
    }
    // The article's first block keeps its own format under the source line.
    view.showArticle(QStringLiteral("<h1>标题</h1><p>正文</p>"), source);
    // The source line is a block of its own at heading level 0, so the h1 keeps level 1 in the
    // next block instead of merging into it.
    EXPECT_EQ(view.document()->begin().blockFormat().headingLevel(), 0);
    EXPECT_EQ(view.document()->begin().next().blockFormat().headingLevel(), 1);

    // A click on the address opens nothing: the view keeps its article.
    const QString shown = view.toPlainText();
    QTextCursor onAddress(view.document());
    // The label is three characters, so position 10 lies inside the address.
    onAddress.setPosition(10);
    // The click lands at the centre of that position's cursor rectangle, over the link.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(onAddress).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(view.toPlainText(), shown);
    // Neither the text nor source() changes, so the click led to no navigation.
    EXPECT_TRUE(view.source().isEmpty());

    // The line follows the address in place, and goes with it.
    view.showSource(QStringLiteral("https://example.com/改过"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("来源：https://example.com/改过\n标题\n正文"));
    EXPECT_EQ(view.document()->begin().next().blockFormat().headingLevel(), 1);
    view.showSource(QString());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("标题\n正文"));
    view.showSource(source);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("来源：") + source + QStringLiteral("\n标题\n正文"));
}

TEST_F(CapturedPictures, LocalReferencesSurviveABackupAndItsRestore)
{
    const QString kept =
        capture::KeepPictures(inlinePicture(png(Qt::red)) + inlinePicture(png(Qt::cyan))).html;
    ArticleFields fields;
    fields.boardId = 1;
    fields.title = QStringLiteral("带图的文章");
    fields.content = kept;
    fields.dateAndTime = QStringLiteral("2026-12-13 10:00:00");
    ASSERT_TRUE(ArticleStore::add(QStringLiteral("A1"), fields).has_value());

    ASSERT_TRUE(backup::EnsureBackupFolder());
    QString name;
    WorkProgress progress;
    // The backup must carry the stored pictures along with the articles for the restore below to
    // show them.
    ASSERT_TRUE(BackupDatabase(folder.dataFile(), datafile::JetPassword, QString(), name, &progress));
    // Gone from the data file: the article and, swept after it, its pictures.
    ASSERT_TRUE(ArticleStore::remove(QStringLiteral("A1")).has_value());
    // Removing the article leaves its two pictures unreferenced, and the sweep removes exactly
    // those, so only the backup still holds them.
    ASSERT_EQ(PictureStore::removeUnreferenced(), 2);

    QString keptName, error;
    // Restores from the file the backup named in name.
    ASSERT_TRUE(RestoreDataFile(backup::BackupFolder() + u'/' + name, QString(), Global::StoredPwdDigest,
                                keptName, &progress, &error))
        << error.toStdString();
    const auto back = ArticleStore::load(QStringLiteral("A1"));
    ASSERT_TRUE(back.has_value());
    ReadingView view;
    // Both pictures shown and none missing proves the restore brought the pictures back with the
    // article.
    view.showArticle(back->content);
    EXPECT_EQ(view.picturesShown(), 2);
    EXPECT_EQ(view.picturesMissing(), 0);
}

TEST_F(CapturedPictures, AnUnsavedFormKeepsItsPicturesWhenOthersAreSwept)
{
    const QString shown = capture::KeepPictures(inlinePicture(png(Qt::yellow))).html;
    capture::KeepPictures(inlinePicture(png(Qt::magenta)));
    // References in the text passed in count as in use: the yellow picture survives and only the
    // unreferenced magenta one is swept.
    EXPECT_EQ(PictureStore::removeUnreferenced(shown), 1);
    EXPECT_EQ(pictures::digestsIn(shown).size(), 1);
    EXPECT_TRUE(PictureStore::contains(pictures::digestsIn(shown).first()));
}

TEST_F(CapturedPictures, ExportsOfACapturedArticleCarryItsPictures)
{
    const QByteArray red = png(Qt::red, 40), blue = png(Qt::blue, 40);
    // The script between paragraphs must not reach the HTML export, and red appears twice to test
    // that the archive stores it once.
    const QString text = capture::KeepPictures(QStringLiteral("<p>正文第一段</p>") + inlinePicture(red) +
                                               QStringLiteral("<script>alert(1)</script><p>第二段</p>") +
                                               inlinePicture(blue) + inlinePicture(red))
                             .html;
    report::PageSetup setup;
    setup.paper = QSizeF(11906, 16838);
    setup.margins = QMarginsF(1440, 1440, 1440, 1440);
    report::ReportLayout pages(setup, {{QStringLiteral("txtTitle"), QStringLiteral("带图的文章"), {}},
                                       {QStringLiteral("txtContent"), text, {}}});
    const QString page = folder.file(QStringLiteral("a.htm")), archive = folder.file(QStringLiteral("a.mht")),
                  pdf = folder.file(QStringLiteral("a.pdf"));
    QString error;
    // The save-as tool's formats, by their place in the save dialog's filter.
    ASSERT_TRUE(ExportFormatAt(2)->write(pages, page, QStringLiteral("带图的文章"), error))
        << error.toStdString();
    ASSERT_TRUE(ExportFormatAt(3)->write(pages, archive, QStringLiteral("带图的文章"), error))
        << error.toStdString();
    ASSERT_TRUE(ExportFormatAt(1)->write(pages, pdf, QStringLiteral("带图的文章"), error))
        << error.toStdString();

    // A file that cannot be opened reads as empty, so the checks below fail rather than crash.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString html = QString::fromUtf8(read(page));
    EXPECT_TRUE(html.contains(QStringLiteral("带图的文章")));
    // The HTML page carries each picture inline as base64, and no store reference is left in it.
    EXPECT_TRUE(html.contains(QString::fromLatin1(red.toBase64())));
    EXPECT_TRUE(html.contains(QString::fromLatin1(blue.toBase64())));
    EXPECT_FALSE(html.contains(QLatin1String("scrivora-picture:")));
    EXPECT_FALSE(html.contains(QLatin1String("alert(1)")));

    // Each picture once in the archive, named by the address its page asks for.
    const QByteArray mht = read(archive);
    EXPECT_TRUE(mht.contains("Content-Type: multipart/related"));
    // Two image parts: red is stored once though the article shows it twice.
    EXPECT_EQ(mht.count("Content-Type: image/png"), 2);
    for (const QByteArray& picture : {red, blue}) {
        // A host under the reserved .invalid name, followed by the picture's digest, so the
        // location resolves nowhere on the network.
        const QByteArray location =
            "https://scrivora.invalid/pictures/" + pictures::digestOf(picture).toLatin1();
        EXPECT_TRUE(mht.contains(QByteArray(QByteArray("Content-Location: ") + location)));
        // The archive folds base64 into lines of 76, so the first 76 characters appear as one
        // unbroken line.
        EXPECT_TRUE(mht.contains(picture.toBase64().left(76)));
    }

    EXPECT_TRUE(read(pdf).startsWith("%PDF"));
    const int drawn = picturesInPdf(pdf);
    // GTEST_SKIP ends the test here, so the plain-article check below runs only when pdfimages is
    // present.
    if (drawn < 0)
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed: the PDF's pictures are not counted";
    // Three drawings: red twice and blue once.
    EXPECT_EQ(drawn, 3);

    // An article without pictures of the data file is the report's as before.
    report::ReportLayout plain(setup,
                               {{QStringLiteral("txtTitle"), QStringLiteral("纯文本"), {}},
                                {QStringLiteral("txtContent"), QStringLiteral("<p>没有图片</p>"), {}}});
    ASSERT_TRUE(ExportFormatAt(2)->write(plain, page, QStringLiteral("纯文本"), error))
        << error.toStdString();
    // Without store pictures the content stays the report's text, with its markup escaped rather
    // than rendered.
    EXPECT_TRUE(QString::fromUtf8(read(page)).contains(QStringLiteral("&lt;p&gt;没有图片")));
}

TEST_F(CapturedPictures, ThePrintPreviewShowsAndPrintsTheArticleWithItsPictures)
{
    // The 2000-pixel blue picture is wider than the page, so it must be scaled to fit within the
    // margins.
    const QString text =
        capture::KeepPictures(QStringLiteral("<p>正文第一段</p>") + inlinePicture(png(Qt::red, 60)) +
                              QStringLiteral("<p>第二段</p>") + inlinePicture(png(Qt::blue, 2000)) +
                              inlinePicture(png(Qt::red, 60)))
            .html;
    // The preview's own report, as the print button runs it.
    report::ActiveReport& preview = RePort1();
    preview.Run(
        {{{QStringLiteral("Title"), QStringLiteral("带图的文章")}, {QStringLiteral("Content"), text}}});
    report::ReportLayout* pages = preview.Pages();
    ASSERT_NE(pages, nullptr);
    // With store pictures, the report lays the content out as a document, which must not be null.
    ASSERT_NE(pages->document(), nullptr) << "the preview shows the article's markup as text";
    // finish() is called before pageText and pageCount are read.
    pages->finish();
    EXPECT_TRUE(pages->pageText(0).contains(QStringLiteral("带图的文章")));
    EXPECT_FALSE(pages->pageText(0).contains(QLatin1String("<img")));

    // On screen: the pages are drawn with the pictures in them, and nothing beyond the margins.
    const double scale = 96 / report::UnitsPerInch;
    auto drawPage = [&](int index) {
        QImage image(pages->setup().paper.toSize() * scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        report::PaintPage(painter, *pages, index);
        return image;
    };
    auto colourAt = [](const QImage& image, QRgb colour, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) == colour ? 1 : 0;
        return count;
    };
    int red = 0, blue = 0;
    for (int i = 0; i < pages->pageCount(); ++i) {
        const QImage page = drawPage(i);
        red += colourAt(page, qRgb(255, 0, 0), page.rect());
        blue += colourAt(page, qRgb(0, 0, 255), page.rect());
        // Two pixels less than the right margin leave room for rounding at the edge of the
        // printable area.
        const int margin = int(pages->setup().margins.right() * scale) - 2;
        EXPECT_EQ(colourAt(page, qRgb(0, 0, 255), QRect(page.width() - margin, 0, margin, page.height())), 0)
            << "page " << i + 1 << ": the picture runs into the margin";
    }
    // Across all pages, at least two solid 50 by 50 red areas, one for each 60-pixel red picture.
    EXPECT_GE(red, 2 * 50 * 50);
    EXPECT_GT(blue, 0);

    // On paper: the print tool's pages, sent to a PDF file, carry the three pictures.
    report::ReportViewer viewer;
    viewer.setDocument(pages);
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    // Stands in for the print dialog: the callback points the printer at a PDF file and returns
    // true to accept.
    report::ReportViewer::setNextPrintAnswer([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(viewer.print());
    viewer.setDocument(nullptr);
    const int printed = picturesInPdf(pdf);
    if (printed < 0)
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed: the printed pictures are not counted";
    // The printed file must draw the three pictures: red twice and blue once.
    EXPECT_EQ(printed, 3);

    // An article without pictures of the data file is still laid out as the report's text.
    preview.Run({{{QStringLiteral("Title"), QStringLiteral("纯文本")},
                  {QStringLiteral("Content"), QStringLiteral("<p>没有图片</p>")}}});
    // A content without store pictures gives no document and is laid out as plain report text.
    EXPECT_EQ(preview.Pages()->document(), nullptr);
}
