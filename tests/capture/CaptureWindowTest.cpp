// SPDX-License-Identifier: MIT
// Capture in the main window: the hand-over timer, the clipboard watch, paste, drops on the content
// box and on the floating window, and the popup menu's states.
#include "DataFolder.h"
#include "OtherUser.h"
#include "SpecialFile.h"
#include "Widgets.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/FrmAd.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "articles/ReadingView.h"
#include "articles/capture/CaptureController.h"
#include "articles/capture/CapturedPage.h"
#include "browser/HandOverReceipt.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "config/Config.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/ArticleStore.h"
#include "store/Global.h"
#include "store/PictureStore.h"
#include "store/Settings.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Fixture for the main-window capture tests. SetUp gives each test a fresh data file, a main
// window from StartMainWindow and one board named 文学 in the category views. It also empties the
// message-box record and the clipboard. The tests drive the capture timers by calling their slots,
// so no real timer runs. TearDown deletes the window unless a test has set `main` to null, and
// then checks that no queued answer was left unused.
class CaptureWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the window starts; the quitting test checks shutdown::hasRun, so the
        // state must not carry over from an earlier test.
        shutdown::reset();
        folder.createDataFile();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        // This board is the node the tests select as "Board_1"; its name 文学 is what CbBoard shows
        // once a capture opens in it.
        ASSERT_TRUE(NewBoard(QStringLiteral("文学"), main->categories()->views()));
        // Drops the boxes shown during start-up and board creation, so each test counts only the
        // boxes its own steps raise.
        msgbox::takeShown();
        // Starts empty, so text left by an earlier test is not seen as a hand-over or a fresh
        // copy.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QApplication::clipboard()->clear();
        // Cleared so the next test starts with no data marked as changed.
        Global::DataChanged = false;
        delete main;
        shutdown::reset();
        // Every answer queued with setNextAnswer must have been used by a box; a leftover means an
        // expected question never came.
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
    }

    // Sets the current item of TV1 by key. It then calls the click handler and ShowCommand
    // directly, so the category choice takes effect without a real mouse click.
    void selectNode(const QString& key)
    {
        widget<QTreeWidget>(main, "TV1")->setCurrentItem(nodes::Find(widget<QTreeWidget>(main, "TV1"), key));
        main->categories()->TV1_Click();
        main->categories()->ShowCommand();
    }
    // The controller whose GetAd_Timer and TimerCut_Timer the tests call by hand; each call stands
    // for one tick.
    CaptureController& capture() { return main->capture()->capture(); }
    QPlainTextEdit* content() { return widget<QPlainTextEdit>(main, "txtContent"); }
    bool formOpen() { return main->articles()->isPanelOpen(); }
    QString clipboardText() { return QApplication::clipboard()->text(); }
    // The capture's notice in the status bar, empty while it is not shown.
    QString statusNotice()
    {
        // isVisibleTo measures visibility against the main window, so the result does not depend
        // on whether that window is on screen. A hidden label or status bar reads as empty.
        const auto* notice = main->statusBar()->findChild<QLabel*>(QStringLiteral("LbCaptureWaiting"));
        return notice && main->statusBar()->isVisibleTo(main) && notice->isVisibleTo(main) ? notice->text()
                                                                                           : QString();
    }
    QString config(const QString& key)
    {
        // Reads from the config file under the program path, where the capture commands store
        // switches such as Cut and SuSpend.
        return Global::Lib().ReadIni(QLatin1String(config::Section), key,
                                     config::ConfigPath(Global::AppPath()));
    }

    // Holds the data file, plus the files the drop tests write.
    DataFolder folder;
    FrmMain* main = nullptr;
};

TEST_F(CaptureWindowTest, HandOverIsTakenAtOnceAndWaitsForACategoryAsLongAsItTakes)
{
    // No category is selected yet, because SetUp only created the board, so this hand-over has
    // nowhere to open.
    QApplication::clipboard()->setText(HandOverMarkerText() + QStringLiteral("床前明月光"));
    capture().GetAd_Timer();
    EXPECT_FALSE(formOpen());
    // Off the clipboard at once: neither the end of the sender nor the next copy can lose it.
    EXPECT_TRUE(clipboardText().isEmpty());
    // The receipt for this payload is "category": it was taken and is waiting for a category to be
    // chosen.
    EXPECT_EQ(bridge::TakeReceipt(QStringLiteral("床前明月光")), QStringLiteral("category"));
    EXPECT_EQ(statusNotice(), QStringLiteral("有一篇待收录的文章：请选择类别"));

    // Far longer than any sender keeps a clipboard (ten minutes of ticks), and other copies meanwhile.
    QApplication::clipboard()->setText(QStringLiteral("copied later"));
    for (int tick = 0; tick < 6000; ++tick)
        capture().GetAd_Timer();
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(statusNotice(), QStringLiteral("有一篇待收录的文章：请选择类别"));

    selectNode(QStringLiteral("Board_1"));
    // Selecting the board does not open the form by itself; the next tick does.
    capture().GetAd_Timer();
    ASSERT_TRUE(formOpen());
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("床前明月光"));
    EXPECT_EQ(widget<QComboBox>(main, "CbBoard")->currentText(), QStringLiteral("文学"));
    EXPECT_EQ(clipboardText(), QStringLiteral("copied later"));
    EXPECT_TRUE(statusNotice().isEmpty());

    // Taken once: the next tick finds nothing and leaves the form alone.
    content()->setPlainText(QStringLiteral("edited"));
    // The queue is empty after the form opens, so this tick must not overwrite the user's edit.
    capture().GetAd_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("edited"));
}

TEST_F(CaptureWindowTest, HandOversQueueBehindTheFormAndTheSenderIsToldWhich)
{
    struct Case
    {
        const char* what;
        QString node;
        bool formHoldsWork;
        QString receipt;
    };
    // Receipts by state: "opened" when a category is selected and the form is free, and "category"
    // at the root. It is "confirm" when a captured but unsaved article holds the form.
    const Case cases[] = {
        {"category selected", QStringLiteral("Board_1"), false, QStringLiteral("opened")},
        {"root selected", nodes::RootKey, false, QStringLiteral("category")},
        {"a captured article not saved yet", QStringLiteral("Board_1"), true, QStringLiteral("confirm")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no form, so one case's form cannot be mistaken for the next case's
        // result.
        main->articles()->closePanel();
        selectNode(c.node);
        if (c.formHoldsWork) {
            // NewC opens an empty form, and the typed draft makes it hold work. The Cancel answer
            // queued below refuses to drop it.
            main->capture()->NewC->trigger();
            content()->setPlainText(QStringLiteral("draft"));
            msgbox::setNextAnswer(msgbox::Cancel); // stay with the draft
        }
        // Numbered payloads, so each case reads the receipt left for its own capture and not one
        // left by an earlier case.
        const QString payload = QStringLiteral("capture %1").arg(++n);
        QApplication::clipboard()->setText(HandOverMarkerText() + payload);
        capture().GetAd_Timer();
        EXPECT_EQ(bridge::TakeReceipt(payload), c.receipt);
        EXPECT_TRUE(clipboardText().isEmpty());
        if (c.formHoldsWork) {
            // Refused: asked once, the draft stays, and the capture opens once the draft is gone.
            EXPECT_EQ(msgbox::takeShown().size(), 1);
            EXPECT_EQ(content()->toPlainText(), QStringLiteral("draft"));
            EXPECT_EQ(statusNotice(), QStringLiteral("有一篇待收录的文章：保存或放弃正在编辑的文章后打开"));
            // A second tick while the draft remains must not ask again; only closing the panel
            // lets the queued capture open.
            capture().GetAd_Timer();
            EXPECT_TRUE(msgbox::takeShown().isEmpty());
            main->articles()->closePanel();
            capture().GetAd_Timer();
            EXPECT_EQ(content()->toPlainText(), payload);
        } else if (c.receipt == QLatin1String("opened")) {
            EXPECT_EQ(content()->toPlainText(), payload);
        } else {
            EXPECT_FALSE(formOpen());
            selectNode(QStringLiteral("Board_1"));
            capture().GetAd_Timer();
            EXPECT_EQ(content()->toPlainText(), payload);
        }
        EXPECT_TRUE(statusNotice().isEmpty());
    }

    // Two while the root is selected: the second waits for the first one's form.
    main->articles()->closePanel();
    selectNode(nodes::RootKey);
    for (const QString& payload : {QStringLiteral("first"), QStringLiteral("second")}) {
        QApplication::clipboard()->setText(HandOverMarkerText() + payload);
        capture().GetAd_Timer();
    }
    // With two waiting, the notice switches from the 一篇 wording to a count.
    EXPECT_EQ(statusNotice(), QStringLiteral("有 2 篇待收录的文章：请选择类别"));
    selectNode(QStringLiteral("Board_1"));
    // The first tick opens "first". The second finds that form holding the capture, so it queues
    // "second" without asking, and the notice changes to the save-or-discard wording.
    capture().GetAd_Timer();
    capture().GetAd_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("first"));
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    EXPECT_EQ(statusNotice(), QStringLiteral("有一篇待收录的文章：保存或放弃正在编辑的文章后打开"));
    main->articles()->closePanel();
    capture().GetAd_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(statusNotice().isEmpty());
}

// transfers() counts reads of the clipboard's contents. A 100000-character text is read once
// across 20 ticks, and a new text is read once more across two ticks. So a read happens only after
// the clipboard changes.
TEST_F(CaptureWindowTest, TicksReadTheClipboardOncePerChange)
{
    selectNode(QStringLiteral("Board_1"));
    const int before = capture().clipboard().transfers();
    QApplication::clipboard()->setText(QString(100000, u'x'));
    for (int tick = 0; tick < 20; ++tick)
        capture().GetAd_Timer();
    EXPECT_EQ(capture().clipboard().transfers(), before + 1);
    QApplication::clipboard()->setText(QStringLiteral("new"));
    capture().GetAd_Timer();
    capture().GetAd_Timer();
    EXPECT_EQ(capture().clipboard().transfers(), before + 2);
}

TEST_F(CaptureWindowTest, HandOverOfHtmlIsStoredAsText)
{
    selectNode(QStringLiteral("Board_1"));
    // The markup includes an event attribute, a script and unclosed tags; the content box must
    // hold exactly these characters, unrendered.
    const QString html = QStringLiteral("<p onclick=\"x()\">A &amp; B<b>broken<script>alert(1)</script>");
    QApplication::clipboard()->setText(HandOverMarkerText() + html);
    capture().GetAd_Timer();
    EXPECT_EQ(content()->toPlainText(), html);
}

TEST_F(CaptureWindowTest, AHandOverWithTitleAddressPicturesAndAFileFillsTheWholeForm)
{
    selectNode(QStringLiteral("Board_1"));
    // Encodes a 16×16 PNG in memory and inlines it twice as a data URL, so the capture carries the
    // same picture two times.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString inlined =
        QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(QString::fromLatin1(picture.toBase64()));
    capture::CapturedPage page;
    page.title = QStringLiteral("  一篇很长的标题，") + QString(60, QChar(u'长'));
    page.source = QStringLiteral("https://mp.weixin.qq.com/s/abc");
    page.files = {{QStringLiteral("网页存档.mhtml"), QByteArray("MIME-Version: 1.0\r\n")}};
    page.html = QStringLiteral("<p>正文</p>") + inlined + inlined;
    // WriteCapturedPage packs title, source, files and HTML into the single text that follows the
    // marker.
    QApplication::clipboard()->setText(HandOverMarkerText() + capture::WriteCapturedPage(page));
    capture().GetAd_Timer();
    ASSERT_TRUE(formOpen());

    // The title as the page had it, cut to the box's 50 characters; the user may still change it.
    const auto* title = widget<QLineEdit>(main, "txtTitle");
    // simplified() drops the two leading spaces. The title is then 8 characters "一篇很长的标题，" plus 60
    // of 长, and left(50) keeps those 8 and 42 of 长.
    EXPECT_EQ(title->text(), page.title.simplified().left(50));
    EXPECT_FALSE(title->isReadOnly());
    EXPECT_EQ(widget<QLineEdit>(main, "TxtDerivation")->text(), page.source);
    // Each data URL is replaced by a reference derived from the PNG bytes' digest. Identical bytes
    // give one reference and one stored picture, which is why the count is 1.
    const QString reference = pictures::referenceTo(pictures::digestOf(picture));
    EXPECT_EQ(content()->toPlainText(),
              QStringLiteral("<p>正文</p><img src=\"%1\"><img src=\"%1\">").arg(reference));
    EXPECT_EQ(PictureStore::count(), 1);
    const auto* files = widget<QComboBox>(main, "CbAdjunct");
    EXPECT_TRUE(files->findText(QStringLiteral("网页存档.mhtml"), Qt::MatchContains) >= 0);

    // The reading view shows the picture, from the data file.
    FrmContent* form = main->articles()->form();
    form->readingViewCommand()->trigger();
    ASSERT_TRUE(form->readingViewShown());
    EXPECT_EQ(form->readingView()->picturesShown(), 2); // one picture, standing twice
    EXPECT_EQ(form->readingView()->picturesMissing(), 0);
    form->readingViewCommand()->trigger();
    EXPECT_FALSE(form->readingViewShown());

    // Saved, it keeps its picture; deleted, the picture leaves the data file with it.
    const QString id = form->captionId();
    // Add saves the form under the id shown in its caption; the saved derivation is the page's
    // source address.
    form->runCommand(PanelCommand::Add);
    ASSERT_TRUE(ArticleStore::load(id).has_value());
    EXPECT_EQ(ArticleStore::load(id)->derivation, page.source);
    ASSERT_TRUE(ArticleStore::remove(id).has_value());
    // Queued events run before the count is read; the test expects the unreferenced picture to be
    // gone once they have.
    QCoreApplication::processEvents();
    EXPECT_EQ(PictureStore::count(), 0);
}

// A whole-page capture whose archive is over the attachment size setting keeps its text and is told
// about the file the way an attachment added by hand is; a source address longer than the 来源 box
// is saved whole and stays whole through the next save of the form.
TEST_F(CaptureWindowTest, AnArchiveOverTheSizeSettingIsLeftOutAndALongAddressIsKeptWhole)
{
    selectNode(QStringLiteral("Board_1"));
    // The limit is 1000 bytes. The 1001-byte archive is over it and the 1000-byte file is exactly
    // at it, and only the archive is left out, so a file of the limit's size is accepted.
    Settings::instance().setFileSizeLimit(1000);
    capture::CapturedPage page;
    page.title = QStringLiteral("整页文章");
    page.source =
        QStringLiteral("https://mp.weixin.qq.com/s?__biz=") + QString(120, u'q') + QStringLiteral("&end=尾");
    page.files = {{QStringLiteral("整页.mhtml"), QByteArray(1001, 'x')},
                  {QStringLiteral("小.txt"), QByteArray(1000, 'y')}};
    page.html = QStringLiteral("<p>可读的正文</p>");
    QApplication::clipboard()->setText(HandOverMarkerText() + capture::WriteCapturedPage(page));
    capture().GetAd_Timer();
    // The limit is restored right after the tick, before any ASSERT can end the test early with
    // the setting still changed.
    Settings::instance().reset();
    ASSERT_TRUE(formOpen());

    const QList<msgbox::Shown> shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    // A single box for the one file left out; the text and the attachment under the limit still
    // arrive.
    EXPECT_EQ(shown.front().text, QStringLiteral("文件大小超过附件大小！"));
    EXPECT_EQ(content()->toPlainText(), page.html);
    const auto* files = widget<QComboBox>(main, "CbAdjunct");
    EXPECT_LT(files->findText(QStringLiteral("整页.mhtml"), Qt::MatchContains), 0);
    EXPECT_GE(files->findText(QStringLiteral("小.txt"), Qt::MatchContains), 0);

    // The box shows what the article's row holds; the form saves the whole address.
    auto* source = widget<QLineEdit>(main, "TxtDerivation");
    // The address is 33 characters of prefix, 120 q and 6 characters "&end=尾", 159 in all. The box
    // shows the first 100, that is the prefix and 67 q.
    EXPECT_EQ(source->text(), page.source.left(100));
    FrmContent* form = main->articles()->form();
    const QString id = form->captionId();
    form->runCommand(PanelCommand::Add);
    ASSERT_TRUE(ArticleStore::load(id).has_value());
    EXPECT_EQ(ArticleStore::load(id)->derivation, page.source);

    // Opened again and saved, the address is still whole; typed over, the box's text is what counts.
    auto* list = widget<QTreeWidget>(main, "Lv1");
    ASSERT_GE(list->topLevelItemCount(), 1);
    // Reopens the saved article from the list. The form's fields still hold the whole
    // 159-character address, not the 100 the box shows.
    list->setCurrentItem(list->topLevelItem(0));
    main->articles()->OpenArticle();
    ASSERT_EQ(form->editedId(), id);
    EXPECT_EQ(form->fields().derivation, page.source);
    // Answers go out in order: the first to the update question, the second to the return-to-list
    // question.
    msgbox::setNextAnswer(msgbox::Yes); // 确认要更新该文章吗？
    msgbox::setNextAnswer(msgbox::No);  // 是否要返回列表？
    form->runCommand(PanelCommand::Update);
    EXPECT_EQ(ArticleStore::load(id)->derivation, page.source);
    // The reading view shows the address whole, and follows the box.
    form->setReadingView(true);
    EXPECT_TRUE(
        form->readingView()->toPlainText().startsWith(QStringLiteral("来源：") + page.source + u'\n'));
    source->setText(QStringLiteral("https://example.com/改过"));
    EXPECT_TRUE(
        form->readingView()->toPlainText().startsWith(QStringLiteral("来源：https://example.com/改过\n")));
    form->setReadingView(false);
    msgbox::setNextAnswer(msgbox::Yes); // 确认要更新该文章吗？
    msgbox::setNextAnswer(msgbox::No);  // 是否要返回列表？
    form->runCommand(PanelCommand::Update);
    EXPECT_EQ(ArticleStore::load(id)->derivation, QStringLiteral("https://example.com/改过"));
    msgbox::takeShown();
}

TEST_F(CaptureWindowTest, TheWatchTakesOnlyWhatIsCopiedAfterItIsSwitchedOn)
{
    selectNode(QStringLiteral("Board_1"));
    // Text already on the clipboard before the watch is on; GetAd leaves it because it carries no
    // hand-over marker.
    QApplication::clipboard()->setText(QStringLiteral("a password copied minutes ago"));
    capture().GetAd_Timer();
    EXPECT_FALSE(formOpen());

    // Cut toggles the watch: it checks the action, starts TimerCut and writes Cut=True to the
    // config file.
    main->capture()->Cut->trigger();
    EXPECT_TRUE(main->capture()->Cut->isChecked());
    EXPECT_TRUE(capture().TimerCut.isActive());
    EXPECT_EQ(config(QStringLiteral("Cut")), QStringLiteral("True"));
    // Two ticks leave the earlier copy alone, both in the form and on the clipboard.
    capture().TimerCut_Timer();
    capture().TimerCut_Timer();
    EXPECT_FALSE(formOpen());
    EXPECT_EQ(clipboardText(), QStringLiteral("a password copied minutes ago"));

    // A copy made after the watch started opens a form, and the watch empties the clipboard once
    // it has taken the text.
    QApplication::clipboard()->setText(QStringLiteral("plain words"));
    capture().TimerCut_Timer();
    ASSERT_TRUE(formOpen());
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("plain words"));
    EXPECT_TRUE(clipboardText().isEmpty());

    // A hand-over is left to GetAd, which takes it without its marker.
    QApplication::clipboard()->setText(HandOverMarkerText() + QStringLiteral("x"));
    // The watch tick leaves a hand-over alone. GetAd then finds the first capture's unsaved form,
    // asks, and on No opens "x" with the marker removed.
    capture().TimerCut_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("plain words"));
    msgbox::setNextAnswer(msgbox::No); // the first capture's form is let go unsaved
    capture().GetAd_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("x"));

    // The second trigger switches the watch off, stops TimerCut and writes Cut=False.
    main->capture()->Cut->trigger();
    EXPECT_FALSE(capture().TimerCut.isActive());
    EXPECT_EQ(config(QStringLiteral("Cut")), QStringLiteral("False"));

    // Switched on by the stored setting at start: what was there before is not taken either.
    main->articles()->closePanel();
    QApplication::clipboard()->setText(QStringLiteral("there before the start"));
    main->capture()->ApplyConfig(std::nullopt, true);
    // The clipboard as it stood when the watch came on is skipped; only the copy made after it is
    // taken.
    capture().TimerCut_Timer();
    EXPECT_FALSE(formOpen());
    QApplication::clipboard()->setText(QStringLiteral("after the start"));
    capture().TimerCut_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("after the start"));
    // Switched off again, since each trigger toggles the watch.
    main->capture()->Cut->trigger();
}

TEST_F(CaptureWindowTest, PasteKeepsTheClipboardAndNewOpensAnEmptyForm)
{
    selectNode(QStringLiteral("Board_1"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    main->capture()->Affix->trigger();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("pasted"));
    EXPECT_EQ(clipboardText(), QStringLiteral("pasted"));

    // NewC over a form holding pasted text asks first; No discards it, and the new form is empty.
    msgbox::setNextAnswer(msgbox::No); // the pasted form is not saved
    main->capture()->NewC->trigger();
    EXPECT_TRUE(formOpen());
    EXPECT_TRUE(content()->toPlainText().isEmpty());
}

TEST_F(CaptureWindowTest, AnUnsavedNewArticleIsReplacedOnlyWhenTheUserAgrees)
{
    selectNode(QStringLiteral("Board_1"));
    main->capture()->NewC->trigger();
    widget<QLineEdit>(main, "txtTitle")->setText(QStringLiteral("我的草稿"));
    content()->setPlainText(QStringLiteral("typed and not saved"));
    // Turns the watch on while the typed draft is in the form.
    main->capture()->Cut->trigger();

    // Refused: the draft stays, the clipboard keeps its text, and no tick asks again.
    QApplication::clipboard()->setText(QStringLiteral("copied from the draft"));
    msgbox::setNextAnswer(msgbox::Cancel);
    // Both watch ticks and the GetAd tick together raise only one question; the refused copy is
    // not offered again.
    capture().TimerCut_Timer();
    capture().TimerCut_Timer();
    capture().GetAd_Timer();
    const QList<msgbox::Shown> asked = msgbox::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].flags, msgbox::YesNoCancel | msgbox::Question | msgbox::DefaultButton3);
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("typed and not saved"));
    EXPECT_EQ(clipboardText(), QStringLiteral("copied from the draft"));

    // A new copy asks again; letting the draft go replaces it.
    QApplication::clipboard()->setText(QStringLiteral("second copy"));
    // A different clipboard text counts as a new copy, so the question comes back. No replaces the
    // draft and clears its title as well.
    msgbox::setNextAnswer(msgbox::No);
    capture().TimerCut_Timer();
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("second copy"));
    EXPECT_TRUE(widget<QLineEdit>(main, "txtTitle")->text().isEmpty());
    main->capture()->Cut->trigger();
}

// Adds helpers that build drag data and files in the data folder and deliver synthetic
// drag-and-drop events.
class DropTest : public CaptureWindowTest
{
protected:
    // Drags `data` over the content box and drops it; answers whether the drag was accepted.
    bool dropOn(QWidget* target, QMimeData* data)
    {
        // Sends a drag-enter and then a drop at the widget's center. It counts as taken only when
        // the drop is accepted as a copy, so an accepted move returns false.
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    // The caller owns the returned QMimeData. alsoText adds text beside the file URL, as a file
    // manager does with the path.
    QMimeData* files(const QString& path, const QString& alsoText = QString())
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        if (!alsoText.isEmpty())
            data->setText(alsoText);
        return data;
    }
    // Returns the full path of the written file. It uses EXPECT rather than ASSERT because the
    // helper must return a value.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Drops go to the viewport, the widget inside the scroll area that receives the plain text
    // edit's drag events.
    QWidget* box() { return content()->viewport(); }
};

TEST_F(DropTest, TextAndTextFilesBecomeTheContentOfANewForm)
{
    selectNode(QStringLiteral("Board_1"));
    struct Case
    {
        const char* what;
        QMimeData* data;
        QString expected;
    };
    const QString utf8 = write(QStringLiteral("note.txt"), QStringLiteral("第一行\nsecond line\n").toUtf8());
    // The explicit length 10 keeps the NUL byte and the "end" after it. The expected text is
    // whatever QString::fromUtf8 makes of the same 10 bytes.
    const QString invalid = write(QStringLiteral("bytes.bin"), QByteArray("ok\xff\xfe\xc3(\0end", 10));
    auto* text = new QMimeData;
    text->setText(QStringLiteral("dragged words"));
    const Case cases[] = {
        {"text", text, QStringLiteral("dragged words")},
        {"UTF-8 file", files(utf8), QStringLiteral("第一行\nsecond line\n")},
        // A file manager offers the path as text beside the file; the file's content wins.
        {"file with its path as text", files(utf8, utf8), QStringLiteral("第一行\nsecond line\n")},
        {"invalid UTF-8", files(invalid), QString::fromUtf8(QByteArray("ok\xff\xfe\xc3(\0end", 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (formOpen())
            msgbox::setNextAnswer(msgbox::No); // the previous drop's form is not saved
        EXPECT_TRUE(dropOn(box(), c.data));
        EXPECT_TRUE(formOpen());
        EXPECT_EQ(content()->toPlainText(), c.expected);
        // The drop does not take ownership, so each case's data is deleted here after use.
        delete c.data;
    }
    EXPECT_EQ(msgbox::takeShown().size(), 3);
}

TEST_F(DropTest, FilesThatCannotBeReadAreRefusedAndTheFormKept)
{
    selectNode(QStringLiteral("Board_1"));
    main->capture()->NewC->trigger();
    content()->setPlainText(QStringLiteral("unsaved work"));

    const QString big = folder.file(QStringLiteral("big.bin"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 200 MiB is 209715200 bytes, well over the 10240000-byte limit named in the message.
        ASSERT_TRUE(file.resize(200LL * 1024 * 1024)); // sparse: no 200 MB written
    }
    const QString gone = folder.file(QStringLiteral("gone.txt"));
    struct Case
    {
        const char* what;
        QString path;
        QString says;
    };
    const Case cases[] = {
        {"folder", folder.path(), QStringLiteral("是文件夹")},
        {"missing", gone, QStringLiteral("找不到文件")},
        {"over FileSize", big, QStringLiteral("超过了设定的大小限制（10240000 字节）")},
    };
    // Each refusal shows exactly one box, titled with the main window's caption, and the unsaved
    // draft is left untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QMimeData> data(files(c.path));
        dropOn(box(), data.get());
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(c.says)) << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].title, FrmMain::Caption());
        EXPECT_EQ(content()->toPlainText(), QStringLiteral("unsaved work"));
    }
}

TEST_F(DropTest, AnUnreadableFileIsRefused)
{
    selectNode(QStringLiteral("Board_1"));
    const QString locked = write(QStringLiteral("locked.txt"), "secret");
    // No permission bits at all on the file itself.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Others may look into the folder; only the file itself is closed to them.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    std::unique_ptr<QMimeData> data(files(locked));
    {
        // Root reads every file: the drop is read as an account the permissions hold to.
        const FilesAsNobody asNobody;
        dropOn(box(), data.get());
    }
    const QList<msgbox::Shown> shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("无法读取文件"))) << shown[0].text.toStdString();
    // Without a category chosen before this test, no form existed, and the refusal must not open
    // one.
    EXPECT_FALSE(formOpen());
}

TEST_F(DropTest, APipeOrASocketIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading would wait for a writer that never comes.
    selectNode(QStringLiteral("Board_1"));
    // Both special files get .txt names, so the refusal must come from the file's kind and not
    // from its name.
    for (const auto& [kind, name] :
         {std::pair{SpecialFile::Pipe, "pipe.txt"}, std::pair{SpecialFile::Socket, "socket.txt"}}) {
        SCOPED_TRACE(name);
        const QString path = folder.file(QLatin1String(name));
        ASSERT_TRUE(makeSpecialFile(kind, path));
        std::unique_ptr<QMimeData> data(files(path));
        dropOn(box(), data.get());
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("不是普通文件"))) << shown[0].text.toStdString();
        EXPECT_FALSE(formOpen());
    }
}

TEST_F(DropTest, NothingIsTakenWithoutACategoryOrWithoutTextOrFiles)
{
    // No category is selected yet, so the text drop opens nothing.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("words"));
    dropOn(box(), text);
    EXPECT_FALSE(formOpen());

    selectNode(QStringLiteral("Board_1"));
    std::unique_ptr<QMimeData> picture(new QMimeData);
    // A drop holding only image data, with no text or URLs, is refused at the enter step.
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(dropOn(box(), picture.get()));
    EXPECT_FALSE(formOpen());
    delete text;
}

TEST_F(CaptureWindowTest, PopupOffersNewAndPasteOnlyWhereTheyWork)
{
    CaptureCommands& commands = *main->capture();
    struct Case
    {
        const char* what;
        QString node;
        QString clipboard;
        bool newC;
        bool affix;
    };
    const Case cases[] = {
        {"root with text", nodes::RootKey, QStringLiteral("text"), false, false},
        {"category with text", QStringLiteral("Board_1"), QStringLiteral("text"), true, true},
        {"category, empty clipboard", QStringLiteral("Board_1"), QString(), true, false},
    };
    // NewC needs a selected category. Affix needs a category and clipboard text. The root disables
    // both even with text on the clipboard.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selectNode(c.node);
        if (c.clipboard.isEmpty())
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setText(c.clipboard);
        // Opens the popup as a right-button click would; it is hidden again before the next case.
        commands.MenE(Qt::RightButton, true);
        EXPECT_TRUE(commands.PopFile->isVisible());
        EXPECT_EQ(commands.NewC->isEnabled(), c.newC);
        EXPECT_EQ(commands.Affix->isEnabled(), c.affix);
        commands.PopFile->hide();
    }
    // Separators appear as actions with empty text, so the empty strings mark where separators
    // stand in the menu.
    QStringList captions;
    for (QAction* item : commands.PopFile->actions())
        captions << item->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("隐藏窗口(&O)"), QString(), QStringLiteral("悬浮窗(&Z)"),
                                     QStringLiteral("监视剪切板(&M)"), QStringLiteral("新建文章(&N)"),
                                     QStringLiteral("粘贴文章(&P)"), QString(), QStringLiteral("关于(&A)"),
                                     QString(), QStringLiteral("退出(&X)")}));
}

// Each coordinate falls back to its own default on its own: an empty, negative, non-numeric or
// too-large value gives the default for that one only. 11520 and 15360 are 15 times the screen's
// 768 and 1024 and are still taken; one more falls back. " 45 " is read as 45.
TEST(FloatingPlace, StoredPlaceOrTheDefaultNearTheTopRightCorner)
{
    struct Case
    {
        QString top, left;
        int expectedTop, expectedLeft;
    };
    const QSize screen(1024, 768);
    const Case cases[] = {
        {QString(), QString(), 768, 14336},
        {QStringLiteral("-5"), QStringLiteral("300"), 768, 300},
        {QStringLiteral("1500"), QStringLiteral("-1"), 1500, 14336},
        {QStringLiteral("11520"), QStringLiteral("15360"), 11520, 15360}, // on the edge still counts
        {QStringLiteral("11521"), QStringLiteral("15361"), 768, 14336},
        {QStringLiteral("abc"), QStringLiteral(" 45 "), 768, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.top + u'/' + c.left).toStdString());
        const floating::Place place = floating::PlaceFromConfig(c.top, c.left, screen);
        EXPECT_EQ(place.topTwips, c.expectedTop);
        EXPECT_EQ(place.leftTwips, c.expectedLeft);
    }
}

TEST_F(DropTest, FloatingWindowShowsTakesDropsMovesAndRemembersItsPlace)
{
    CaptureCommands& commands = *main->capture();
    const QString ini = config::ConfigPath(Global::AppPath());
    // Stores a top that must fall back to the default and a left that must be kept, to check both
    // paths when the window opens.
    Global::Lib().WriteIni(QLatin1String(config::Section), QStringLiteral("AdTop"), QStringLiteral("-5"),
                           ini);
    Global::Lib().WriteIni(QLatin1String(config::Section), QStringLiteral("AdLeft"), QStringLiteral("150"),
                           ini);

    // Suspend shows the floating window: on top of other windows, at an opacity of 180 out of 255,
    // and with SuSpend=True written to the config file.
    commands.Suspend->trigger();
    FrmAd* ad = commands.floatingWindow();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->isVisible());
    EXPECT_TRUE(commands.Suspend->isChecked());
    EXPECT_TRUE(ad->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NEAR(ad->windowOpacity(), 180 / 255.0, 0.01);
    EXPECT_EQ(config(QStringLiteral("SuSpend")), QStringLiteral("True"));
    EXPECT_EQ(ad->PicAd()->toolTip(), QStringLiteral("悬浮窗"));
    const int screenHeightPx = QGuiApplication::primaryScreen()->geometry().height();
    // The default top is the screen height in pixels taken as a twips value, like the 768 in
    // FloatingPlace, converted back to pixels.
    EXPECT_EQ(ad->y(), units::twipsToPx(screenHeightPx)); // "-5" takes the default top
    EXPECT_EQ(ad->x(), units::twipsToPx(150));

    // Dragging with the left button moves the window; its place is written in twips.
    QWidget* picture = ad->PicAd();
    // The drag starts 5 pixels into the window and ends 60 right and 80 down, so the window ends
    // at its old position plus (60, 80).
    const QPoint start = ad->pos() + QPoint(5, 5);
    QCursor::setPos(start);
    auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(picture->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(picture, &event);
    };
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(30, 40), Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(60, 80), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(60, 80), Qt::NoButton);
    EXPECT_EQ(ad->pos(), start + QPoint(60, 80) - QPoint(5, 5));
    // The new place is written back to the config file in twips.
    EXPECT_EQ(config(QStringLiteral("AdTop")), QString::number(units::pxToTwips(ad->y())));
    EXPECT_EQ(config(QStringLiteral("AdLeft")), QString::number(units::pxToTwips(ad->x())));

    // A drop needs a category; then the form opens in the main window.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("from the floating window"));
    // The drop is refused without a category; after selecting one, the same drop opens the form in
    // the main window.
    dropOn(picture, text);
    EXPECT_FALSE(formOpen());
    selectNode(QStringLiteral("Board_1"));
    EXPECT_TRUE(dropOn(picture, text));
    EXPECT_EQ(content()->toPlainText(), QStringLiteral("from the floating window"));
    delete text;

    // A double-click hides the main window and the next one brings it back.
    QTest::mouseDClick(picture, Qt::LeftButton);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(commands.ShowFrm->text(), QStringLiteral("显示窗口(&O)"));
    QTest::mouseDClick(picture, Qt::LeftButton);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(commands.ShowFrm->text(), QStringLiteral("隐藏窗口(&O)"));

    // A second trigger removes the floating window and writes SuSpend=False.
    commands.Suspend->trigger();
    EXPECT_EQ(commands.floatingWindow(), nullptr);
    EXPECT_EQ(config(QStringLiteral("SuSpend")), QStringLiteral("False"));
}

} // namespace

// One hand-over waits with no category chosen. Quitting asks first, with the second button as the
// default. No keeps the app running and the capture queued, and Yes lets the shutdown run.
TEST_F(CaptureWindowTest, QuittingWhileACaptureWaitsAsksFirstAndStaysByDefault)
{
    QApplication::clipboard()->setText(HandOverMarkerText() + QStringLiteral("待收录的文字"));
    capture().GetAd_Timer();
    ASSERT_EQ(capture().pendingCount(), 1);
    Global::DataChanged = false; // no backup question after the one asked here

    msgbox::setNextAnswer(msgbox::No);
    EXPECT_FALSE(ShutdownApp());
    auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("1 篇待收录的文章"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].flags & msgbox::DefaultButton2);
    EXPECT_FALSE(shutdown::hasRun());
    EXPECT_EQ(capture().pendingCount(), 1);

    msgbox::setNextAnswer(msgbox::Yes);
    EXPECT_TRUE(ShutdownApp());
    EXPECT_TRUE(shutdown::hasRun());
    msgbox::takeShown();
    // Set to null because the shutdown has closed the window, so TearDown's delete does nothing.
    main = nullptr; // closed by the shutdown
}
