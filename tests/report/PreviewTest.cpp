// SPDX-License-Identifier: MIT
// The print preview of a stored article: its caption, its toolbar, the data file at rest while it
// is open, the tools of the window, and the export through the save-as tool.
#include "../articles/ArticleFixture.h"
#include "Readers.h"
#include "Widgets.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "articles/Tag.h"
#include "categories/CategoryPane.h"
#include "controls/Button.h"
#include "lib/LibraryObject.h"
#include "lib/ScrivletLib.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/jet/OffsetVfs.h"
#include "platform/report/PageView.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/MsgBox.h"
#include "report/ArticleReport.h"
#include "report/ExportFormats.h"
#include "report/PreviewCommands.h"
#include "store/DataFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <sqlite3.h>

using report::ReportViewer;

namespace {

// The article title is checked in the window caption, in the report's first text flow, in the
// copied page, in the printed PDF and in the exported files.
const QString Title = QStringLiteral("春江花月夜");
// The data file's header is expected to equal these 15 bytes (13 characters plus two zero bytes)
// whenever the file is at rest; header() reads the bytes that are compared with it.
const QByteArray Disguised = QByteArray("Tavix Jet Dat") + QByteArray(2, '\0');

// Builds 400 numbered paragraphs and then one closing sentence, so the report runs over several
// pages, the closing sentence falls on the last page, and paragraph 400 can be searched for in the
// exports.
QString longContent()
{
    QString text;
    for (int i = 1; i <= 400; ++i)
        text += QStringLiteral("第%1段：春江潮水连海平，海上明月共潮生。滟滟随波千万里，何处春江无月明。\n")
                    .arg(i);
    return text + QStringLiteral("最后一句：不知乘月几人归，落月摇情满江树。");
}

// Each test starts with one article, filed under board 诗 and sub-board 唐, whose id is kept in
// `id`, and a header on disk that must read Disguised.
class PreviewTest : public ArticleFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The library object is made in this process, so its save dialog takes the answers set here.
        SetObjectFactory([] { return CreateScrivlet(); });
        Global::ReleaseLib();
    }
    // Undoes SetUpTestSuite in reverse order: the library object is released first, and then the
    // factory is cleared.
    static void TearDownTestSuite()
    {
        Global::ReleaseLib();
        SetObjectFactory({});
    }

    void SetUp() override
    {
        // The sub-board is made before the article is added, because add files the article under
        // that pair of names.
        ArticleFixture::SetUp();
        subBoard(board(QStringLiteral("诗")), QStringLiteral("唐"));
        id = add(QStringLiteral("诗"), QStringLiteral("唐"), Title, longContent());
        // The header is written only after the article has been added, so every later check of
        // header() compares against a file whose contents are complete.
        SetFileHeader(folder.dataFile(), true);
        // The owner's title becomes the suffix of every caption the tests expect, for example
        // Title + " (预览) - Scrivora".
        owner.setWindowTitle(QStringLiteral("Scrivora"));
        // Drains message boxes and prepared dialog answers left by the fixture, so each test
        // counts only its own.
        msgbox::takeShown();
        dialogs::resetSeam();
    }
    void TearDown() override
    {
        // Every prepared message box answer must be used up by the end of the test.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
        ArticleFixture::TearDown();
    }

    // Opens the preview of `article` and runs `act` inside it; the window is closed afterwards
    // unless `act` closed it.
    void preview(const QString& article, const std::function<void(ReportViewer&)>& act)
    {
        // `ran` is checked right after PreviewArticle returns. A zero timer only fires inside an
        // event loop, so this requires the preview to run one while it is open and to return only
        // after it closes.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            ReportViewer* viewer = RePort1().Viewer();
            EXPECT_NE(viewer, nullptr);
            if (!viewer)
                return;
            EXPECT_TRUE(viewer->isVisible());
            act(*viewer);
            // If `act` left the window open, unloading the report here ends the preview. If `act`
            // already closed it, Viewer() is null and nothing is unloaded twice.
            if (RePort1().Viewer())
                RePort1().Unload();
        });
        PreviewArticle(article, &owner);
        EXPECT_TRUE(ran);
    }

    // These are the same 15 bytes in length as Disguised.
    QByteArray header() const { return folder.bytes(4, 15); }

    QString id;
    QWidget owner;
};

TEST_F(PreviewTest, CaptionNamesTheArticleAndKeepsTheLastOneForAMissingRow)
{
    preview(id, [&](ReportViewer& viewer) {
        EXPECT_EQ(viewer.windowTitle(), Title + QStringLiteral(" (预览) - Scrivora"));
        EXPECT_EQ(RePort1().Pages()->flows().at(0).text, Title);
    });
    // An id of sixteen zeros matches no article. The same viewer caption must survive, and the
    // layout holds one page whose first flow is empty.
    preview(QStringLiteral("0000000000000000"), [&](ReportViewer& viewer) {
        // No row: the caption stays as it was and the report shows no data.
        EXPECT_EQ(viewer.windowTitle(), Title + QStringLiteral(" (预览) - Scrivora"));
        EXPECT_EQ(RePort1().Pages()->pageCount(), 1);
        EXPECT_TRUE(RePort1().Pages()->flows().at(0).text.isEmpty());
    });
    // Caption still holds the last article's text after the window has closed.
    EXPECT_EQ(RePort1().Caption, Title + QStringLiteral(" (预览) - Scrivora"));
}

TEST_F(PreviewTest, ToolbarAfterTheChanges)
{
    preview(id, [&](ReportViewer& viewer) {
        report::ViewerTools& tools = viewer.Tools();
        // Only the positions listed below are checked for id, caption and tip. The positions
        // between them are not examined.
        ASSERT_EQ(tools.Count(), 24);
        const struct
        {
            int position;
            int id;
            const char* caption;
            const char* tip;
        } expected[] = {
            {0, SaveAsTool, "", "另存为"},
            {3, report::ToolPrint, "打印(&P)...", "打印"},
            {5, report::ToolCopy, "", "复制"},
            {7, report::ToolFind, "", "查找"},
            {9, report::ToolSinglePage, "", "单页"},
            {10, report::ToolMultiplePages, "", "多页"},
            {12, report::ToolZoomOut, "", "缩小"},
            {13, report::ToolZoomIn, "", "放大"},
            {16, report::ToolPreviousPage, "", "上一页"},
            {17, report::ToolNextPage, "", "下一页"},
            {20, report::ToolBack, "后退", "后退"},
            {21, report::ToolForward, "前进", "前进"},
            {22, CloseTool, "关闭", "关闭"},
        };
        // ASSERT inside the lambda leaves only the lambda, so the preview helper still closes the
        // window after a failure.
        for (const auto& e : expected) {
            report::Tool* tool = tools.Item(e.position);
            ASSERT_NE(tool, nullptr) << e.position;
            EXPECT_EQ(tool->ID(), e.id) << e.position;
            EXPECT_EQ(tool->Caption(), QString::fromUtf8(e.caption)) << e.position;
            EXPECT_EQ(tool->ToolTip(), QString::fromUtf8(e.tip)) << e.position;
            EXPECT_TRUE(tool->Visible()) << e.position;
        }
        // The built-in tool that stood at 0 is switched off.
        EXPECT_EQ(tools.Item(1)->ID(), report::ToolContents);
        // Position 1 holds the Contents tool, kept in the list but hidden, while position 0 is
        // taken by save-as.
        EXPECT_FALSE(tools.Item(1)->Visible());
        EXPECT_FALSE(tools.Item(0)->Picture().isNull());
        EXPECT_FALSE(tools.Item(22)->Picture().isNull());
        // The last of the 24 entries is a separator, after the close tool.
        EXPECT_TRUE(tools.Item(23)->isSeparator());
    });
}

// The article rows that a connection of its own sees in the data file: only what was committed.
long committedRows(const QString& file, const QString& id)
{
    // A separate read-only connection sees only committed rows. Opening it through the offset VFS
    // reads the file the way it is stored.
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, jet::detail::offsetVfsName()) !=
        SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on
        // this path too.
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    // count(*) always yields one row, so -1 is left only when prepare or step fails, and that case
    // is reported as a failure.
    long count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM \"Article\" WHERE ID = ?", -1, &statement, nullptr) ==
        SQLITE_OK) {
        const QByteArray key = id.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because `key` goes out of scope before
        // the statement is finalized.
        sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            count = long(sqlite3_column_int64(statement, 0));
    }
    if (count < 0)
        ADD_FAILURE() << sqlite3_errmsg(db);
    // Finalizing a null statement is a no-op in SQLite, so this also covers the path where prepare
    // failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

TEST_F(PreviewTest, SavesWhileThePreviewIsOpenAreCommittedAtOnce)
{
    QString saved;
    preview(id, [&](ReportViewer&) {
        // The preview shows its copy; the file is at rest and nothing is pending.
        EXPECT_EQ(header(), Disguised);
        // An article added while the preview is open must already be visible to the separate
        // connection, and the header must not change.
        saved = add(QStringLiteral("诗"), QStringLiteral("唐"), QStringLiteral("静夜思"),
                    QStringLiteral("床前明月光"));
        EXPECT_EQ(committedRows(folder.dataFile(), saved), 1);
        EXPECT_EQ(header(), Disguised);
        // The preview keeps showing its own copy, not the newly added article.
        EXPECT_EQ(RePort1().Pages()->flows().at(0).text, Title);
    });
    EXPECT_EQ(committedRows(folder.dataFile(), saved), 1);
}

TEST_F(PreviewTest, FileAtRestWhileOpenAndAfterEveryWayOfClosing)
{
    // Four ways of closing are tested. Each must clear Viewer() inside `act`, so the helper's own
    // Unload is skipped.
    const std::pair<const char*, std::function<void(ReportViewer&)>> ways[] = {
        {"close tool", [](ReportViewer& v) { v.Tools().ByID(CloseTool)->action()->trigger(); }},
        {"window close", [](ReportViewer& v) { v.close(); }},
        {"Escape", [](ReportViewer& v) { QTest::keyClick(&v, Qt::Key_Escape); }},
        {"report unloaded", [](ReportViewer&) { RePort1().Unload(); }},
    };
    for (const auto& [name, close] : ways) {
        preview(id, [&](ReportViewer& viewer) {
            EXPECT_EQ(header(), Disguised) << name;
            close(viewer);
            EXPECT_EQ(RePort1().Viewer(), nullptr) << name;
        });
        // The header is checked again after PreviewArticle has returned, for each way of closing.
        EXPECT_EQ(header(), Disguised) << name;
    }
}

TEST_F(PreviewTest, DataErrorIsPassedOnAndLeavesTheFileDisguised)
{
    // A connection string built with "wrong" must make PreviewArticle throw before any viewer
    // exists.
    Global::DbConnect = datafile::ConnectionString(folder.dataFile(), QStringLiteral("wrong"));
    EXPECT_ANY_THROW(PreviewArticle(id, &owner));
    EXPECT_EQ(RePort1().Viewer(), nullptr);
    EXPECT_EQ(header(), Disguised);
    // The checks above use EXPECT rather than ASSERT, so the connection string is restored even
    // when one of them fails.
    Global::DbConnect = datafile::BuildDbConnect();
}

TEST_F(PreviewTest, PagesFindHistoryAndCopy)
{
    preview(id, [&](ReportViewer& viewer) {
        report::ReportLayout* pages = RePort1().Pages();
        // Layout is finished before pageCount is read; the test needs more than three pages.
        pages->finish();
        ASSERT_GT(pages->pageCount(), 3);
        report::PageView* view = viewer.view();
        EXPECT_EQ(view->zoom(), report::PageView::FitWidth);

        // The history after these steps is: page 1, zoom in, multiple pages, then the jump to the
        // last page made by find.
        viewer.Tools().ByID(report::ToolNextPage)->action()->trigger();
        EXPECT_EQ(view->currentPage(), 1);
        viewer.Tools().ByID(report::ToolZoomIn)->action()->trigger();
        const double zoomed = view->zoom();
        viewer.Tools().ByID(report::ToolMultiplePages)->action()->trigger();
        EXPECT_TRUE(view->multiple());

        // The last sentence is on the last page; find goes there and marks it.
        EXPECT_TRUE(viewer.findNext(QStringLiteral("不知乘月几人归")));
        EXPECT_EQ(view->currentPage(), pages->pageCount() - 1);
        EXPECT_FALSE(viewer.findNext(QStringLiteral("没有这句")));

        // Back steps through page, mode and zoom in reverse; forward returns.
        viewer.Tools().ByID(report::ToolBack)->action()->trigger();
        EXPECT_EQ(view->currentPage(), 1);
        EXPECT_TRUE(view->multiple());
        viewer.Tools().ByID(report::ToolBack)->action()->trigger();
        EXPECT_FALSE(view->multiple());
        EXPECT_EQ(view->zoom(), zoomed);
        viewer.Tools().ByID(report::ToolBack)->action()->trigger();
        EXPECT_EQ(view->zoom(), report::PageView::FitWidth);
        viewer.Tools().ByID(report::ToolForward)->action()->trigger();
        EXPECT_EQ(view->zoom(), zoomed);

        // Copy takes the text of the current page, so page 0 must start with the title and hold
        // the first paragraph.
        viewer.goToPage(0);
        viewer.Tools().ByID(report::ToolCopy)->action()->trigger();
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(Title)) << copied.left(40).toStdString();
        EXPECT_TRUE(copied.contains(QStringLiteral("第1段：春江潮水连海平")));
    });
}

TEST_F(PreviewTest, PrintsEveryPageThroughThePrinter)
{
    REQUIRE_READER(pdftotext, "pdftotext");
    const QString out = folder.file(QStringLiteral("printed.pdf"));
    preview(id, [&](ReportViewer& viewer) {
        QString docName;
        // The prepared answer receives the QPrinter, records its document name and sends the
        // output to a PDF file. Returning true accepts the print.
        ReportViewer::setNextPrintAnswer([&](QPrinter& printer) {
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        });
        viewer.Tools().ByID(report::ToolPrint)->action()->trigger();
        EXPECT_EQ(docName, QStringLiteral("报表文档"));
    });
    const auto text = RunReader(pdftotext, {out, QStringLiteral("-")});
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(Title));
    // Finding the page-1 footer and the closing sentence shows that the first page and the last
    // page were both printed.
    EXPECT_TRUE(text->contains(QStringLiteral("- 1 -")));
    EXPECT_TRUE(text->contains(QStringLiteral("落月摇情满江树")));
}

TEST_F(PreviewTest, CancelledOrUnknownSaveChoiceWritesNothingAndStaysOpen)
{
    const QString target = folder.file(QStringLiteral("out.pdf"));
    preview(id, [&](ReportViewer& viewer) {
        // The first save is cancelled. The second save uses filter 5, but the request offers only
        // 4 filters. Neither save may write a file or show a message.
        dialogs::setNextFileCancel();
        viewer.Tools().ByID(SaveAsTool)->action()->trigger();
        dialogs::setNextFileName(target, 5);
        viewer.Tools().ByID(SaveAsTool)->action()->trigger();
        EXPECT_EQ(RePort1().Viewer(), &viewer);
        EXPECT_TRUE(viewer.isVisible());
        // Holds the second request, which shows the flags, title, filters and owner window that
        // the dialog was given.
        const auto request = dialogs::lastFileRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->flags, 4100);
        EXPECT_EQ(request->title, QStringLiteral("另存为"));
        EXPECT_EQ(request->filters.size(), 4);
        EXPECT_EQ(request->owner, &viewer);
    });
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

// Exports through the save-as tool as the user would, with the dialog's answer prepared.
class ExportTest : public PreviewTest
{
protected:
    // Returns what the preview's status line says afterwards.
    QString exportAs(const QString& path, int filterIndex)
    {
        // The filter index is 1-based: 1 is PDF, 2 is web page, 3 is archive, 4 is RTF, in the
        // order of ExportFilter.
        QString status;
        preview(id, [&](ReportViewer& viewer) {
            dialogs::setNextFileName(path, filterIndex);
            viewer.Tools().ByID(SaveAsTool)->action()->trigger();
            // Pages laid out meanwhile leave the note in place.
            QCoreApplication::processEvents();
            status = viewer.statusText();
        });
        return status;
    }
    QString out(const QString& name) { return folder.file(name); }
};

TEST_F(ExportTest, TypedNameIsKeptAndTheExtensionAddedOnlyWhenMissing)
{
    // Each pair in the filter is a display name and its pattern. The order of the pairs fixes the
    // format indexes used below.
    EXPECT_EQ(ExportFilter(), QStringLiteral("PDF 文档 (*.pdf)|*.pdf|Web 页 (*.htm)|*.htm|"
                                             "Web 档案，单一文件 (*.mht)|*.mht|RTF 格式 (*.rtf)|*.rtf"));
    QDir(folder.path()).mkdir(QStringLiteral("诗集"));
    const struct
    {
        const char* typed;
        int format;
        const char* written;
    } cases[] = {
        {"page.html", 2, "page.html"},    {"Page", 2, "Page.htm"},
        {"spring.htm", 2, "spring.htm"},  {"诗集/春江.html", 2, "诗集/春江.html"},
        {"archive", 3, "archive.mht"},    {"Archive.MHTML", 3, "Archive.MHTML"},
        {"report", 1, "report.pdf"},      {"Report.PDF", 1, "Report.PDF"},
        {"trailing.", 1, "trailing.pdf"}, {"letter", 4, "letter.rtf"},
        {"letter.doc", 4, "letter.doc"},
    };
    // These are the leading bytes expected for each format index.
    const QMap<int, QByteArray> starts{{1, "%PDF-"}, {2, "<!DOCTYPE html>"}, {3, "From: "}, {4, "{\\rtf1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        const QString written = out(QString::fromUtf8(c.written));
        const QString status = exportAs(out(QString::fromUtf8(c.typed)), c.format);
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "expected " << c.written;
        EXPECT_TRUE(file.read(64).startsWith(starts.value(c.format)));
        // Nothing else appears beside it: no upper-cased or shortened twin.
        QStringList after = QDir(folder.path()).entryList(QDir::Files);
        for (const QString& name : before)
            after.removeOne(name);
        // A file written into the 诗集 subfolder adds nothing to the top-level listing, so in that
        // case the listing must stay unchanged.
        if (QFileInfo(written).dir() == QDir(folder.path()))
            EXPECT_EQ(after, QStringList{QFileInfo(written).fileName()});
        else
            EXPECT_TRUE(after.isEmpty()) << after.join(u' ').toStdString();
        // The status line names the path that was actually written, not the name that was typed.
        EXPECT_EQ(status, QStringLiteral("已导出到：") + written);
        EXPECT_TRUE(msgbox::takeShown().isEmpty());
        // Removing the file keeps it out of the next case's "before" listing.
        QFile::remove(written);
    }
}

TEST_F(ExportTest, PdfHasEmbeddedFontsAndSearchableText)
{
    REQUIRE_READER(pdftotext, "pdftotext");
    REQUIRE_READER(pdffonts, "pdffonts");
    const QString path = out(QStringLiteral("诗.pdf"));
    exportAs(path, 1);
    ASSERT_TRUE(QFile::exists(path));
    const auto text = RunReader(pdftotext, {path, QStringLiteral("-")});
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(Title));
    EXPECT_TRUE(text->contains(QStringLiteral("第400段：春江潮水连海平，海上明月共潮生。")));
    EXPECT_TRUE(text->contains(QStringLiteral("- 2 -")));
    const auto fonts = RunReader(pdffonts, {path});
    ASSERT_TRUE(fonts);
    // The first two lines of pdffonts output are headers. Each remaining line describes one font.
    const QStringList rows = fonts->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // name, type..., encoding, emb, sub, uni, object, generation
        ASSERT_GE(cells.size(), 7);
        // Cells are counted from the end because the type column can contain spaces. The fifth
        // cell from the end is "emb".
        EXPECT_EQ(cells.at(cells.size() - 5), QStringLiteral("yes")) << row.toStdString();
    }
    // Subsets, not whole faces: the Chinese faces alone are megabytes.
    EXPECT_LT(QFileInfo(path).size(), 1024 * 1024);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

TEST_F(ExportTest, RtfKeepsTheChineseText)
{
    REQUIRE_READER(unrtf, "unrtf");
    const QString path = out(QStringLiteral("poem.rtf"));
    exportAs(path, 4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\fcharset134"));
    EXPECT_TRUE(rtf.contains("\\u26149?")) << "春 as \\uN?";
    for (char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80) << "RTF is 7-bit";
    // unrtf's text output is limited to Latin-1; its HTML output keeps every character as a reference.
    const auto html = RunReader(unrtf, {QStringLiteral("--html"), path});
    ASSERT_TRUE(html);
    QString text;
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    qsizetype last = 0;
    for (auto it = reference.globalMatch(*html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += html->mid(last, m.capturedStart() - last) + QChar(char16_t(m.captured(1).toUInt()));
        last = m.capturedEnd();
    }
    text += html->mid(last);
    EXPECT_TRUE(text.contains(Title));
    EXPECT_TRUE(text.contains(QStringLiteral("不知乘月几人归")));
    EXPECT_TRUE(html->contains(QStringLiteral("AR PL U"))) << "the font table names the Chinese faces";
}

TEST_F(ExportTest, WebPageAndArchiveOpenInABrowser)
{
    const QString chosenPage = out(QStringLiteral("spring.htm"));
    const QString chosenArchive = out(QStringLiteral("spring.mht"));
    exportAs(chosenPage, 2);
    exportAs(chosenArchive, 3);
    const QString page = chosenPage;
    const QString archive = chosenArchive;
    ASSERT_TRUE(QFile::exists(page));
    ASSERT_TRUE(QFile::exists(archive));

    QFile html(page);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(source.contains(QStringLiteral("<meta charset=\"UTF-8\">")));
    EXPECT_TRUE(source.contains(QStringLiteral("<title>") + Title + QStringLiteral(" - Scrivora</title>")));

    // The archive's parts, as a mail parser reads them.
    if (const QString python = FindReader(QStringLiteral("python3")); !python.isEmpty()) {
        // The script prints the top-level content type, and then the type, Content-Location and
        // decoded text of each part that is not multipart.
        const QString script =
            QStringLiteral("import email,sys\n"
                           "m=email.message_from_binary_file(open(sys.argv[1],'rb'))\n"
                           "print(m.get_content_type())\n"
                           "for p in m.walk():\n"
                           "  if not p.is_multipart():\n"
                           "    print(p.get_content_type(), p.get('Content-Location'))\n"
                           "    print(p.get_payload(decode=True).decode(p.get_content_charset()))\n");
        const auto parts = RunReader(python, {QStringLiteral("-c"), script, archive});
        ASSERT_TRUE(parts);
        EXPECT_TRUE(parts->startsWith(QStringLiteral("multipart/related\ntext/html file:///spring.htm\n")))
            << parts->left(80).toStdString();
        EXPECT_TRUE(parts->contains(QStringLiteral("第400段：春江潮水连海平")));
    } else {
        // A missing python3 is recorded as a failure, and the browser checks below still run.
        ADD_FAILURE() << "python3 is not installed (scripts/install-deps.sh installs it)";
    }

    if (Chromium().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    for (const QString& file : {page, archive}) {
        const auto dom = ChromiumDom(file);
        ASSERT_TRUE(dom) << file.toStdString();
        EXPECT_TRUE(dom->contains(Title)) << file.toStdString();
        EXPECT_TRUE(dom->contains(QStringLiteral("落月摇情满江树"))) << file.toStdString();
        const QString png = file + QStringLiteral(".png");
        ASSERT_TRUE(ChromiumScreenshot(file, png));
        QImage shot(png);
        ASSERT_FALSE(shot.isNull());
        // Every second pixel in each direction is sampled, so only a quarter of the screenshot is
        // counted. More than 500 dark samples are required.
        int dark = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                dark += qGray(shot.pixel(x, y)) < 128;
        EXPECT_GT(dark, 500) << "text drawn in " << png.toStdString();
    }
}

TEST_F(ExportTest, FailedWriteSaysSoAndLeavesNoFileBehind)
{
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"missing/out.pdf", 1}, {"missing/out.rtf", 4}, {"missing/out.htm", 2}, {"taken.pdf", 1}};
    QDir(folder.path()).mkdir(QStringLiteral("taken.pdf")); // a folder where the file should go
    const QStringList before = QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const auto& c : cases) {
        exportAs(out(QString::fromUtf8(c.name)), c.index);
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown.front().title, QStringLiteral("错误"));
        EXPECT_TRUE(shown.front().text.startsWith(QStringLiteral("导出失败"))) << c.name;
        // The system's reason is told in Chinese.
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
        // section with start 1 returns everything after the first "原因：". It is empty when the
        // marker is missing, and the next check catches that.
        const QString reason = shown.front().text.section(QStringLiteral("原因："), 1);
        EXPECT_FALSE(reason.isEmpty()) << c.name;
        // Any run of three or more Latin letters counts as untranslated system text.
        EXPECT_FALSE(reason.contains(english)) << reason.toStdString();
        EXPECT_EQ(shown.front().flags & msgbox::Critical, msgbox::Critical);
    }
    // Comparing the full listing before and after shows that no partial file or folder is left by
    // any case.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
}

TEST_F(ExportTest, ExistingFileIsReplacedWhole)
{
    const QString path = out(QStringLiteral("again.rtf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is 2 MiB of 'x'. The export must leave no run of x behind, which shows the
        // file was replaced rather than overwritten in place.
        old.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    exportAs(path, 4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_FALSE(rtf.contains("xxxx"));
}

// The article panel's print button and Alt+V open the preview of the article on display.
class PreviewCommandTest : public PreviewTest
{
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&pane);
        window.setWindowTitle(QStringLiteral("Scrivora"));
        window.resize(900, 600);
        // The commands are installed on the window and tied to the pane before the window is shown
        // and made active.
        InstallPreviewCommands(&window, &pane);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Shortcuts reach only the active window.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Counts the previews opened by `act` and the article each one showed.
    QStringList opened(const std::function<void()>& act)
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QStringList titles;
        // A timer of this call only: it cannot fire after the call when no preview opened.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            if (report::ReportViewer* viewer = RePort1().Viewer()) {
                titles << viewer->windowTitle();
                RePort1().Unload();
            }
        });
        // The timer is started before `act`. If `act` opens a preview, the timer fires inside the
        // preview's loop, records the caption and unloads the report. If no preview opens,
        // processEvents lets the timer fire and find no viewer.
        closer.start(0);
        act();
        QCoreApplication::processEvents();
        return titles;
    }
    void showArticle()
    {
        // Puts the article into the form and lays the form over the Lv1 list. The print button
        // must be visible too, because Alt+V is checked against it.
        pane.form()->setEditing(EditedArticle{id, false});
        pane.form()->setGeometry(widget<QTreeWidget>(pane, "Lv1")->geometry());
        pane.form()->show();
        widget<Button>(pane, "CmdPrint")->show();
    }

    QWidget window;
    CategoryPane categories;
    ArticlePane pane{&categories};
};

TEST_F(PreviewCommandTest, PrintButtonAndAltVOpenThePreviewOfTheShownArticle)
{
    const QString caption = Title + QStringLiteral(" (预览) - Scrivora");
    showArticle();
    // Clicking the print button and pressing Alt+V must each open exactly one preview, of the
    // article shown.
    EXPECT_EQ(opened([&] { Q_EMIT widget<Button>(pane, "CmdPrint")->Click(); }), QStringList{caption});
    EXPECT_EQ(opened([&] { QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier); }), QStringList{caption});
    EXPECT_EQ(header(), Disguised);

    // Without an article on display (panel away, or the empty form without its print button)
    // Alt+V does nothing.
    widget<Button>(pane, "CmdPrint")->hide();
    // Alt+V must open nothing when the print button is hidden, and nothing when the form itself is
    // hidden.
    EXPECT_TRUE(opened([&] { QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier); }).isEmpty());
    pane.form()->hide();
    EXPECT_TRUE(opened([&] { QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier); }).isEmpty());
}

} // namespace
