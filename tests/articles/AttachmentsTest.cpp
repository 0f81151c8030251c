// SPDX-License-Identifier: MIT
// Attachments: the routines against a real data file, and the four panel commands driven through
// their buttons with the dialog, message-box and open-with-desktop seams answered in advance.
#include "articles/Attachments.h"
#include "ArticleFixture.h"
#include "SpecialFile.h"
#include "TempDir.h"
#include "articles/AttachmentsPanel.h"
#include "articles/FrmContent.h"
#include "controls/Button.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellOpen.h"
#include "store/AttachmentStore.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

// Exercises the attachment routines against a real data file: listing into a combo box, adding,
// saving, removing, size and name formatting, and cleanup of viewing folders. It then drives the
// panel's add, remove, save-to and view buttons, with message-box answers, file-dialog choices and
// desktop opens queued in advance. Sources are filled by pattern, a repeatable byte sequence, so
// each saved or viewed copy can be compared byte for byte. AttachmentsTest points TMPDIR at its
// own folder, sets the size limit and creates one article in category A. AttachmentCommandsTest
// adds an FrmContent editing that article, with an AttachmentsPanel wired to it. SetUp drains
// every seam, and TearDown fails a test that leaves a queued answer unused.
QByteArray pattern(qint64 size)
{
    // Each byte is (i*131+7) mod 251, so i=0 gives 7 and i=1 gives 138. Because 131 and 251 share
    // no factor, the sequence repeats only every 251 bytes, so a copy shifted by fewer than 251
    // bytes does not compare equal.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unopenable path yields a marker text, not empty bytes, so it can never match an expected
    // content by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Collects every item's text in index order, so a whole combo box can be checked against one
// expected list.
QStringList items(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

class AttachmentsTest : public ArticleFixture
{
protected:
    // Order matters. The fixture's own setup runs first, then TMPDIR is saved and redirected so
    // viewing folders land in tmp, then the article is created. The seam calls at the end discard
    // whatever boxes, opens and dialog state that setup produced.
    void SetUp() override
    {
        ArticleFixture::SetUp();
        // The system's temporary folder of this test, where the private viewing folder goes.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // 10240000 bytes leaves room for the 3 MiB file of the save test; the command test lowers
        // the limit to 1000.
        Settings::instance().setFileSizeLimit(10240000);
        board(QStringLiteral("A"));
        id = add(QStringLiteral("A"), QString(), QStringLiteral("with files"));
        // Drained so that each test sees only the boxes and desktop opens its own actions produce.
        msgbox::takeShown();
        shellopen::takeOpened();
        dialogs::resetSeam();
    }
    void TearDown() override
    {
        // The viewing folder is removed while TMPDIR still points at tmp, and only then is the old
        // value put back.
        attachments::removeViewFolder();
        qputenv("TMPDIR", oldTmp);
        // A nonzero count means an answer was queued for a question that never came.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
        ArticleFixture::TearDown();
    }

    // Writes size pattern bytes to a file of that name in files, creating the folder first, and
    // returns its path. Opening for writing truncates, so reusing a name replaces the old content.
    QString source(const QString& name, qint64 size)
    {
        QDir().mkpath(files.path());
        const QString path = files.file(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pattern(size));
        return path;
    }

    TempDir tmp;
    TempDir files;
    QByteArray oldTmp;
    QString id;
    // A bare combo box takes the place of the panel's list in the tests of the plain routines.
    QComboBox box;
};

TEST_F(AttachmentsTest, ListShowsSummaryThenFilesNewestFirst)
{
    // With no files the list holds only the summary line, at zero files and 0KB, and that line is
    // selected.
    ListAttachments(id, &box);
    EXPECT_EQ(items(box), QStringList{QStringLiteral("『 共有0个附件 / 0KB 』")});
    EXPECT_EQ(box.currentIndex(), 0);

    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("a.pdf"), 300), &box));
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("b.png"), 1200), &box));
    // 300 bytes shows as 1KB and 1200 bytes as 2KB. The summary adds the shown figures, 1 + 2 =
    // 3KB, and lists the newest file first under it.
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("『 共有2个附件 / 3KB 』"),
                                       QStringLiteral("b.png / 2KB"), QStringLiteral("a.pdf / 1KB")}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(attachments::itemFileName(box.itemText(1)), QStringLiteral("b.png"));
    // The name is everything before the last " / ", so a name that contains the separator itself
    // survives: "x / y.txt / 3KB" gives "x / y.txt".
    EXPECT_EQ(attachments::itemFileName(QStringLiteral("x / y.txt / 3KB")), QStringLiteral("x / y.txt"));

    // Another article's list is its own.
    ListAttachments(QStringLiteral("other"), &box);
    // An id with no files lists just the summary, with no rows carried over from the previous
    // call.
    EXPECT_EQ(box.count(), 1);
}

TEST_F(AttachmentsTest, SummaryAddsUpTheFiguresOfItsItems)
{
    // 5KB + 3KB + 1KB as the items show them; their bytes alone would round to 7KB.
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("five.bin"), 4100), &box));
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("three.bin"), 2100), &box));
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("one.bin"), 51), &box));
    // The three sources round up to 5KB (4100 bytes), 3KB (2100) and 1KB (51), and appear newest
    // first.
    EXPECT_EQ(items(box),
              (QStringList{QStringLiteral("『 共有3个附件 / 9KB 』"), QStringLiteral("one.bin / 1KB"),
                           QStringLiteral("three.bin / 3KB"), QStringLiteral("five.bin / 5KB")}));
}

TEST_F(AttachmentsTest, SameNameAndLengthIsRefusedOtherLengthIsASecondRow)
{
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("Note.txt"), 10), &box));
    // The duplicate check ignores letter case but needs an equal length. NOTE.TXT at 10 bytes is
    // refused with false, and no row is added.
    EXPECT_FALSE(AddAttachment(id, source(QStringLiteral("NOTE.TXT"), 10), &box));
    EXPECT_EQ(AttachmentStore::list(id).size(), 1);

    // The same name at 11 bytes is a different file, so it is stored as a second row.
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("note.txt"), 11), &box));
    EXPECT_EQ(AttachmentStore::list(id).size(), 2);
    // The row keeps the article's category and the extension of the name.
    const AttachmentRow newest = AttachmentStore::list(id).first();
    EXPECT_EQ(newest.fileExt, QStringLiteral(".txt"));
    EXPECT_EQ(newest.fileSize, 11);
    // The article created in SetUp under category A reports a nonzero board id.
    EXPECT_NE(AttachmentStore::articleBoard(id).boardId, 0);

    // Remove and save reach the first row of that name as the table returns it.
    const QString out = files.file(QStringLiteral("out"));
    // The lookup ignores case. Although list() puts the 11-byte row first, the save reaches the
    // 10-byte row, so the output holds pattern(10).
    ASSERT_TRUE(SaveAttachment(id, out, QStringLiteral("NOTE.txt")));
    EXPECT_EQ(readFile(out), pattern(10));
    // Removal takes that same 10-byte row and leaves the summary plus one item.
    EXPECT_TRUE(RemoveAttachment(id, QStringLiteral("note.TXT"), &box));
    EXPECT_EQ(items(box).size(), 2);
    EXPECT_EQ(AttachmentStore::list(id).first().fileSize, 11);
    // An unknown name returns false rather than throwing.
    EXPECT_FALSE(RemoveAttachment(id, QStringLiteral("absent.txt"), &box));
}

TEST_F(AttachmentsTest, SavedCopyHasTheStoredBytesAndReplacesAnOldFile)
{
    // The odd size, 17 bytes past 3 MiB, means any block-wise copy ends on a partial block.
    const qint64 size = 3 * 1024 * 1024 + 17;
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("big.bin"), size), &box));
    const QString target = files.file(QStringLiteral("copy.bin"));
    QFile old(target);
    old.open(QIODevice::WriteOnly);
    // The old file is twice as long, so a write that kept the old length would leave trailing 'x'
    // bytes and fail the comparison.
    old.write(QByteArray(size * 2, 'x'));
    old.close();
    ASSERT_TRUE(SaveAttachment(id, target, QStringLiteral("big.bin")));
    EXPECT_EQ(readFile(target), pattern(size));
    // A name with no stored row gives false, not an exception.
    EXPECT_FALSE(SaveAttachment(id, target, QStringLiteral("missing.bin")));
}

TEST_F(AttachmentsTest, FileErrorsAreReportedAndStoreNothing)
{
    // A source that vanished between choosing and reading.
    EXPECT_THROW(AddAttachment(id, files.file(QStringLiteral("gone.txt")), &box), AttachmentError);
    // A source that cannot be read (a folder stands in for an unreadable file, also for root).
    const QString folderPath = files.file(QStringLiteral("folder.txt"));
    QDir().mkpath(folderPath);
    EXPECT_THROW(AddAttachment(id, folderPath, &box), AttachmentError);
    // A pipe (reading it would wait for a writer) and a socket.
    for (const auto& [kind, name] :
         {std::pair{SpecialFile::Pipe, "pipe.bin"}, std::pair{SpecialFile::Socket, "socket.bin"}}) {
        const QString path = files.file(QLatin1String(name));
        // makeSpecialFile creates a FIFO or a socket node at the path; the assert stops the test
        // where that cannot be made.
        ASSERT_TRUE(makeSpecialFile(kind, path)) << name;
        EXPECT_THROW(AddAttachment(id, path, &box), AttachmentError) << name;
    }
    // None of the failed adds left a row behind.
    EXPECT_TRUE(AttachmentStore::list(id).isEmpty());

    // A target in a folder that does not exist: an error, and nothing written anywhere.
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("a.txt"), 5), &box));
    const QString target = files.file(QStringLiteral("no-such-folder/a.txt"));
    EXPECT_THROW(SaveAttachment(id, target, QStringLiteral("a.txt")), AttachmentError);
    // The failed save leaves no file at the target path.
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(AttachmentSizes, BytesShowAsWholeKilobytesRoundedUp)
{
    // Sizes round up to whole units of 1024 bytes: 0 stays 0KB, 1 to 1024 give 1KB, and 1025 gives
    // 2KB. 5 MiB shows as 5120KB, with no switch to a larger unit.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0KB"}, {1, "1KB"}, {51, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {5 * 1024 * 1024, "5120KB"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(attachments::sizeText(bytes), QLatin1String(shown)) << bytes;
}

TEST_F(AttachmentsTest, FilesOfANewArticleStayWithItWhenSaved)
{
    const QString fresh = QStringLiteral("2024999999999999");
    // A file can be attached under an id that has no stored article yet; such an id reports board
    // id 0.
    ASSERT_TRUE(AddAttachment(fresh, source(QStringLiteral("early.txt"), 4), &box));
    EXPECT_EQ(AttachmentStore::articleBoard(fresh).boardId, 0);
    // Saving the article must keep that earlier file. After LoadArticle the file appears as the
    // first item under the summary.
    ASSERT_TRUE(SaveArticle(fresh, QStringLiteral("A"), QString(), QStringLiteral("t"), QString(), QString(),
                            QString(), QStringLiteral("c"), &tree, true));
    QLineEdit t, a, c, d;
    QLabel date;
    QPlainTextEdit text;
    ASSERT_TRUE(LoadArticle(fresh, &CbBoard, &CbClass, &t, &a, &c, &d, &date, &text, &box));
    // value(1) yields an empty string when only the summary is listed, so a lost file fails the
    // comparison instead of indexing past the end.
    EXPECT_EQ(items(box).value(1), QStringLiteral("early.txt / 1KB"));
}

TEST_F(AttachmentsTest, FoldersOfEndedRunsAreRemovedOthersKept)
{
    // A process number above the kernel's largest cannot be running.
    const QString ended = tmp.file(QStringLiteral("scrivora-view-2147483646-abc123"));
    const QString running = tmp.file(QStringLiteral("scrivora-view-1-abc123")); // init never ends
    // A suffix that is not a process number is left alone.
    const QString foreign = tmp.file(QStringLiteral("scrivora-view-notanumber"));
    for (const QString& path : {ended, running, foreign})
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
    const QString target = files.file(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(target));
    // A symlink named like an ended run points outside tmp. Removal must not follow it, so the
    // folder it targets survives.
    ASSERT_TRUE(QFile::link(target, tmp.file(QStringLiteral("scrivora-view-2147483645-link"))));

    // Of the three folders, only the one whose process number cannot be running may go.
    attachments::removeStaleViewFolders();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST(AttachmentNames, StoredNamesBecomePlainFileNames)
{
    // Only the last part after either kind of slash is kept, and leading dots are dropped. A
    // result with nothing left becomes the fallback name. Control characters and bidirectional
    // marks become underscores, so "a\nb\x01.txt" gives "a_b_.txt".
    const struct
    {
        QString stored, safe;
    } cases[] = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\..\\boot.ini"), QStringLiteral("boot.ini")},
        {QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {QStringLiteral(".."), QStringLiteral("附件")},
        {QStringLiteral("dir/"), QStringLiteral("附件")},
        {QStringLiteral("a\nb\x01.txt"), QStringLiteral("a_b_.txt")},
        {QStringLiteral("invoice_\u202Etxt.exe"), QStringLiteral("invoice__txt.exe")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attachments::safeBaseName(c.stored), c.safe) << c.stored.toStdString();
}

// The commands as the article panel runs them.
class AttachmentCommandsTest : public AttachmentsTest
{
protected:
    void SetUp() override
    {
        AttachmentsTest::SetUp();
        // The panel edits the article made in AttachmentsTest::SetUp; the flag is passed as shown,
        // its meaning not checked here.
        content.setEditing(EditedArticle{id, true});
        // shownTexts expects every box titled with this window title.
        content.window()->setWindowTitle(QStringLiteral("Scrivora"));
        // Fills the panel's own combo box with the summary line before any button is clicked.
        ListAttachments(id, content.attachmentList());
    }

    // Emits the named button's Click signal directly, without mouse events, so commands run at
    // once.
    void click(const char* name) { Q_EMIT content.findChild<Button*>(QLatin1String(name))->Click(); }
    // Drains the recorded message boxes, checking that each carries the window title, and returns
    // their texts in the order shown.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const msgbox::Shown& shown : msgbox::takeShown()) {
            EXPECT_EQ(shown.title, QStringLiteral("Scrivora"));
            texts << shown.text;
        }
        return texts;
    }
    void select(int index) { content.attachmentList()->setCurrentIndex(index); }

    FrmContent content;
    QStringList tmpFiles;
    // Declared after content and tmpFiles, so both exist when the panel is built. tmpFiles
    // collects the paths of copies opened for viewing.
    AttachmentsPanel panel{&content, &tmpFiles};
};

TEST_F(AttachmentCommandsTest, SizeLimitAcceptsEqualAndRefusesOneByteMore)
{
    // At a limit of 1000 bytes, a 1001-byte file is refused with the over-limit message and the
    // change flag stays false.
    Settings::instance().setFileSizeLimit(1000);
    Global::DataChanged = false;
    dialogs::setNextFileName(source(QStringLiteral("over.bin"), 1001));
    click("CmdAdd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("文件大小超过附件大小！")});
    EXPECT_FALSE(Global::DataChanged);

    // Exactly 1000 bytes is accepted, sets the change flag and adds one item to the list.
    dialogs::setNextFileName(source(QStringLiteral("equal.bin"), 1000));
    click("CmdAdd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("添加附件成功！")});
    EXPECT_TRUE(Global::DataChanged);
    EXPECT_EQ(content.attachmentList()->count(), 2);
    // The file dialog for adding is requested with this title.
    EXPECT_EQ(dialogs::lastFileRequest()->title, QStringLiteral("打开"));

    // The same name up to case at the same length is refused by the duplicate rule, with the
    // failure message.
    dialogs::setNextFileName(source(QStringLiteral("EQUAL.bin"), 1000));
    click("CmdAdd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("添加附件失败！")});

    // A cancelled dialog shows no box at all.
    dialogs::setNextFileCancel();
    click("CmdAdd");
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(AttachmentCommandsTest, CommandsOnTheSummaryLineAskForAChoice)
{
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("a.txt"), 5), content.attachmentList()));
    // Index 0 is the summary, not a file. Each command shows the choose-a-file message, and the
    // stored row stays.
    for (const char* name : {"CmdRemove", "CmdSaveTo", "CmdView"}) {
        select(0);
        click(name);
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("请选择附件！")}) << name;
    }
    EXPECT_EQ(AttachmentStore::list(id).size(), 1);
}

TEST_F(AttachmentCommandsTest, RemoveAsksFirst)
{
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("a.txt"), 5), content.attachmentList()));
    select(1);
    // With No, the row stays. The question comes once per click, so the texts are two questions
    // followed by the success message.
    msgbox::setNextAnswer(msgbox::No);
    click("CmdRemove");
    EXPECT_EQ(AttachmentStore::list(id).size(), 1);
    select(1);
    msgbox::setNextAnswer(msgbox::Yes);
    click("CmdRemove");
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("你确认要删除附件“a.txt”吗？"),
                           QStringLiteral("你确认要删除附件“a.txt”吗？"), QStringLiteral("附件删除成功！")}));
    EXPECT_TRUE(AttachmentStore::list(id).isEmpty());
    // After removal the list is rebuilt down to a summary of zero files.
    EXPECT_EQ(items(*content.attachmentList()), QStringList{QStringLiteral("『 共有0个附件 / 0KB 』")});
}

TEST_F(AttachmentCommandsTest, ViewingTwiceRecordsOnePrivateCopy)
{
    ASSERT_TRUE(AddAttachment(id, source(QStringLiteral("photo.png"), 2000), content.attachmentList()));
    select(1);
    click("CmdView");
    select(1);
    click("CmdView");
    const QStringList opened = shellopen::takeOpened();
    // Viewing the same item twice opens the same path, and tmpFiles records it once.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(tmpFiles, QStringList{opened[0]});
    EXPECT_EQ(readFile(opened[0]), pattern(2000));

    const QFileInfo copy(opened[0]);
    EXPECT_EQ(copy.fileName(), QStringLiteral("photo.png"));
    // The copy sits directly in the viewing folder, keeps the stored name, and the folder's parent
    // is the TMPDIR set in SetUp.
    EXPECT_EQ(copy.dir().canonicalPath(), QDir(attachments::viewFolder()).canonicalPath());
    EXPECT_EQ(QDir(copy.dir().path() + QStringLiteral("/..")).canonicalPath(),
              QDir(tmp.path()).canonicalPath());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(copy.path()).constData(), &st), 0);
    // Only the owner may read, write or enter the viewing folder: mode bits 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    attachments::removeViewFolder();
    // Removing the viewing folder takes the copy with it.
    EXPECT_FALSE(copy.dir().exists());
}

TEST_F(AttachmentCommandsTest, StoredNameWithFoldersIsViewedAndSavedInsideItsPlace)
{
    // Appended straight into the store with a path-like name, so none of AddAttachment's checks
    // apply.
    AttachmentStore::append(id, {}, QStringLiteral("../../escape.txt"), QStringLiteral(".txt"), "payload");
    ListAttachments(id, content.attachmentList());
    select(1);
    click("CmdView");
    const QStringList opened = shellopen::takeOpened();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).dir().canonicalPath(), QDir(attachments::viewFolder()).canonicalPath());
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("escape.txt"));
    // Nothing named escape.txt appears in tmp, the viewing folder's parent; only the last part of
    // the stored name is used.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("escape.txt"))));
    EXPECT_EQ(readFile(opened[0]), QByteArray("payload"));

    const QString target = files.file(QStringLiteral("chosen.txt"));
    QDir().mkpath(files.path());
    dialogs::setNextFileName(target);
    select(1);
    click("CmdSaveTo");
    // The save dialog proposes the reduced name, not the stored path.
    EXPECT_EQ(dialogs::lastFileRequest()->fileName, QStringLiteral("escape.txt"));
    EXPECT_EQ(dialogs::lastFileRequest()->title, QStringLiteral("另存为"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("附件另存为成功！")});
    EXPECT_EQ(readFile(target), QByteArray("payload"));
}

TEST_F(AttachmentCommandsTest, UnwritableTargetIsReportedNotClaimedSaved)
{
    AttachmentStore::append(id, {}, QStringLiteral("data.zzqx"), QStringLiteral(".zzqx"), "bytes");
    ListAttachments(id, content.attachmentList());
    // The folder is never created, so writing the copy must fail.
    const QString target = files.file(QStringLiteral("missing-folder/data.zzqx"));
    dialogs::setNextFileName(target);
    Global::DataChanged = false;
    select(1);
    click("CmdSaveTo");
    // An extension the desktop does not know offers all files only.
    EXPECT_EQ(dialogs::lastFileRequest()->filters.size(), 1);
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 1);
    // The single box names the target path. No success text appears, and the change flag stays
    // false.
    EXPECT_TRUE(texts[0].contains(target)) << texts[0].toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("附件另存为成功！")));
    EXPECT_FALSE(Global::DataChanged);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(AttachmentCommandsTest, EveryRowOfTheSameNameGivesBackItsOwnBytes)
{
    // A file attached, changed and attached again; and two names that differ in letter case only.
    const struct
    {
        const char* name;
        qint64 size;
    } attached[] = {{"notes.txt", 700}, {"notes.txt", 900}, {"Report.txt", 300}, {"report.txt", 400}};
    QDir().mkpath(files.path());
    for (const auto& f : attached) {
        // Each source goes in a folder named after its size, so two files of the same name can
        // exist side by side.
        const QString path =
            files.file(QString::number(f.size) + QStringLiteral("/") + QLatin1String(f.name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pattern(f.size));
        file.close();
        ASSERT_TRUE(AddAttachment(id, path, content.attachmentList())) << f.name;
    }
    QComboBox* list = content.attachmentList();
    ASSERT_EQ(list->count(), 5);
    // Newest first: item i holds attached[4 - i].
    for (int item = 1; item <= 4; ++item) {
        const auto& f = attached[4 - item];
        SCOPED_TRACE(f.name + std::string(" of ") + std::to_string(f.size) + " bytes");
        // 700, 900, 300 and 400 bytes all show as 1KB, so neither text nor shown size tells the
        // rows apart. Each command must reach the selected row itself.
        EXPECT_EQ(list->itemText(item), QLatin1String(f.name) + QStringLiteral(" / 1KB"));

        select(item);
        click("CmdView");
        const QStringList opened = shellopen::takeOpened();
        ASSERT_EQ(opened.size(), 1);
        // The viewed copy must carry this row's own size and bytes, not another row of the same
        // name.
        EXPECT_EQ(readFile(opened[0]), pattern(f.size));

        const QString target = files.file(QStringLiteral("saved-%1").arg(item));
        dialogs::setNextFileName(target);
        select(item);
        click("CmdSaveTo");
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("附件另存为成功！")});
        EXPECT_EQ(readFile(target), pattern(f.size));
    }
    // Removing the older notes.txt leaves the newer one, and the other way round for the report.
    for (const qint64 gone : {700, 400}) {
        SCOPED_TRACE(gone);
        int item = 1;
        // AttachmentStore::list is newest first like the box, so store entry item-1 is combo item
        // item. The loop finds the row with the given size.
        while (item < list->count() && AttachmentStore::list(id)[item - 1].fileSize != gone)
            ++item;
        ASSERT_LT(item, list->count());
        select(item);
        msgbox::setNextAnswer(msgbox::Yes);
        click("CmdRemove");
        // The confirmation question comes first, so the success text is the second box.
        EXPECT_EQ(shownTexts().value(1), QStringLiteral("附件删除成功！"));
        for (const AttachmentRow& row : AttachmentStore::list(id))
            EXPECT_NE(row.fileSize, gone);
    }
    QList<qint64> left;
    for (const AttachmentRow& row : AttachmentStore::list(id))
        left << row.fileSize;
    // Left are the 300-byte Report.txt and the 900-byte notes.txt, newest first.
    EXPECT_EQ(left, (QList<qint64>{300, 900}));
}

TEST_F(AttachmentCommandsTest, ReorderingControlsInANameAreShownNeutralisedAndStoredAsTheyAre)
{
    const QString name = QStringLiteral("invoice_\u202Etxt.exe");
    // U+202E is shown as U+FFFD in the list and in the question, while the store keeps the name
    // unchanged.
    const QString shown = QStringLiteral("invoice_\uFFFDtxt.exe");
    dialogs::setNextFileName(source(name, 20));
    click("CmdAdd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("添加附件成功！")});
    EXPECT_EQ(AttachmentStore::list(id).value(0).fileName, name);
    EXPECT_EQ(content.attachmentList()->itemText(1), shown + QStringLiteral(" / 1KB"));

    // Every kind of control: embeddings, overrides, isolates, marks.
    for (const char16_t c : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067',
                             u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u061C'})
        EXPECT_EQ(attachments::displayName(QStringLiteral("a") + QChar(c) + QStringLiteral("b")),
                  QStringLiteral("a\uFFFDb"))
            << int(c);
    // Right-to-left letters are not controls and pass through unchanged.
    EXPECT_EQ(attachments::displayName(QStringLiteral("春江 مرحبا.txt")), QStringLiteral("春江 مرحبا.txt"));

    select(1);
    msgbox::setNextAnswer(msgbox::No);
    click("CmdRemove");
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("你确认要删除附件“") + shown + QStringLiteral("”吗？")});
}

TEST_F(AttachmentCommandsTest, NamesLongerThanTheirColumnsAreRefusedInChineseBeforeWriting)
{
    const struct
    {
        QString name;
        const char* limit; // empty: accepted
    } cases[] = {
        {QString(196, u'n') + QStringLiteral(".txt"), ""},
        {QString(197, u'n') + QStringLiteral(".txt"), "200"},
        {QStringLiteral("data.abcdefghi"), ""},
        {QStringLiteral("data.abcdefghij"), "10"},
    };
    // Three or more ASCII letters in a row count as English. With the name and its extension taken
    // out of the message, none may remain.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const qsizetype before = AttachmentStore::list(id).size();
        dialogs::setNextFileName(source(c.name, 10));
        click("CmdAdd");
        const QStringList texts = shownTexts();
        ASSERT_EQ(texts.size(), 1);
        if (!*c.limit) {
            EXPECT_EQ(texts[0], QStringLiteral("添加附件成功！"));
            EXPECT_EQ(AttachmentStore::list(id).size(), before + 1);
            continue;
        }
        EXPECT_TRUE(texts[0].contains(QLatin1String(c.limit))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("附件未添加"))) << texts[0].toStdString();
        EXPECT_FALSE(
            QString(texts[0]).remove(c.name).remove(c.name.mid(c.name.lastIndexOf(u'.'))).contains(english))
            << texts[0].toStdString();
        // The refusal comes before anything is stored, so the row count is unchanged.
        EXPECT_EQ(AttachmentStore::list(id).size(), before);
    }
}

TEST_F(AttachmentCommandsTest, SaveDialogDescribesTheTypeInChineseAndOffersEveryFile)
{
    AttachmentStore::append(id, {}, QStringLiteral("paper.pdf"), QStringLiteral(".pdf"), "%PDF-1.4");
    ListAttachments(id, content.attachmentList());
    dialogs::setNextFileCancel();
    select(1);
    click("CmdSaveTo");
    // A known extension gives two filters: the type's own in both letter cases, and one matching
    // every file. An unknown extension gives only the second.
    EXPECT_EQ(dialogs::lastFileRequest()->filters,
              (QStringList{QStringLiteral("PDF 文档 (*.pdf) (*.pdf *.PDF)"),
                           QStringLiteral("所有文件 (*.*) (*)")}));
}

} // namespace
