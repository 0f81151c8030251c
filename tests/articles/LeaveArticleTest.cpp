// SPDX-License-Identifier: MIT
// Every road away from the article panel, with and without unsaved changes: the question comes only
// when something would be lost, and each answer does what it says (save, let go, stay).
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ArticleRecord.h"
#include "articles/Attachments.h"
#include "articles/FraSearch.h"
#include "articles/FrmContent.h"
#include "articles/LinkLabel.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "controls/XpComboBox.h"
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/Global.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs every way of leaving the article panel against each edit state and answer, on a real main
// window over a fresh data file. The ways are buttons, keys, links, tree clicks, a new article,
// search, capture by paste or drop, quit and window close. Window builds that main window with one
// category and two stored articles, and offers helpers to open, type, drop and detect shutdown;
// leavePaths pairs each way out with a check of where it lands. The main test builds a fresh
// Window per path and variant, queues message-box answers before acting, then checks the question
// shown, the place reached and the stored content. The remaining tests each follow one case: a
// refused save, saving then staying, saving on the way onward, a row picked behind the panel, and
// attachments of new and stored articles.
const QString Body = QStringLiteral("床前明月光");
const QString TypedText = QStringLiteral(" -- typed");
const QString ChangedQuestion = QStringLiteral("文章已修改，是否保存？");
const QString NewQuestion = QStringLiteral("新文章还没有保存，是否保存？");

// One window over a fresh data file: a category with two stored articles, the category listed.
struct Window
{
    Window()
    {
        // Cleared first so a shutdown from an earlier Window is not counted for this one.
        shutdown::reset();
        // Saves one second apart keep the list's order (newest first) fixed.
        appclock::set([this] { return now = now.addSecs(1); });
        folder.createDataFile();
        // If starting fails, main stays null and the constructor stops here; each test checks this
        // with ASSERT_TRUE(w.main).
        main = StartMainWindow();
        if (!main)
            return;
        EXPECT_TRUE(NewBoard(QStringLiteral("文学"), main->categories()->views()));
        // older is saved before newer, and each clock read is one second later. So the list shows
        // newer at row 0 and older at row 1, which the Alt+N and Alt+P paths rely on.
        for (const QString& id : {older, newer})
            EXPECT_TRUE(SaveArticle(id, QStringLiteral("文学"), QString(),
                                    QStringLiteral("标题") + id.right(1), {}, {}, {}, Body, tree(), true));
        // Selecting the category node and running its click and command handlers lists its two
        // articles.
        tree()->setCurrentItem(nodes::Find(tree(), QStringLiteral("Board_1")));
        main->categories()->TV1_Click();
        main->categories()->ShowCommand();
        // Reset so that setup's own saves and boxes count neither as unsaved data nor as questions
        // shown.
        Global::DataChanged = false;
        msgbox::takeShown();
    }
    ~Window()
    {
        // Clears the clipboard so captured text cannot reach the next Window.
        QApplication::clipboard()->clear();
        // Deleting through the QPointer does nothing when the window already destroyed itself on
        // quit, because the pointer is then null.
        delete main.data();
        Global::DataChanged = false;
        appclock::set({});
        shutdown::reset();
    }
    QTreeWidget* tree() { return widget<QTreeWidget>(main, "TV1"); }
    QTreeWidget* list() { return widget<QTreeWidget>(main, "Lv1"); }
    FrmContent* panel() { return main->articles()->form(); }
    QPlainTextEdit* content() { return widget<QPlainTextEdit>(panel(), "txtContent"); }
    QLineEdit* title() { return widget<QLineEdit>(panel(), "txtTitle"); }
    bool panelOpen() { return main && main->articles()->isPanelOpen(); }
    // Empty when no panel is open, so an id comparison fails without touching a closed panel.
    QString shownId() { return panelOpen() ? panel()->editedId() : QString(); }
    void open(int row)
    {
        // The list row must be current before OpenArticle, which opens the current row.
        list()->setCurrentItem(list()->topLevelItem(row));
        main->articles()->OpenArticle();
    }
    // What the user types at the end of the body.
    void type(const QString& text)
    {
        // Focus and an end cursor make the typed keys land after the existing body.
        content()->setFocus();
        content()->moveCursor(QTextCursor::End);
        QTest::keyClicks(content(), text);
    }
    void drop(const QString& text)
    {
        QMimeData data;
        data.setText(text);
        QWidget* target = content()->viewport();
        const QPoint at = target->rect().center();
        // A drag-enter precedes the drop at the same point, as in a real drag.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
    // The window is closed and its deletion delivered.
    bool ended()
    {
        // Deferred deletes are normally delivered by the event loop; sending them here lets a
        // closed window finish before hasRun is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shutdown::hasRun();
    }

    // Each clock read advances this by one second and returns the new value.
    QDateTime now{QDate(2024, 5, 1), QTime(8, 0, 0)};
    DataFolder folder;
    QPointer<FrmMain> main;
    const QString older = QStringLiteral("2024050108000001");
    const QString newer = QStringLiteral("2024050108000002");
};

std::optional<QString> storedContent(const QString& id)
{
    const std::optional<ArticleRow> row = ArticleStore::load(id);
    // Null when the id has no stored row, as for a new form never saved.
    return row ? std::optional<QString>(row->content) : std::nullopt;
}

// Quits marks the paths that close the whole window; when they leave, they face one extra
// question, answered No.
enum class Ends { Quits, Leaves };

struct LeavePath
{
    const char* name;
    int openRow; // the row opened; -1 opens a new form
    std::function<void(Window&)> leave;
    // The window shows what the path leads to.
    std::function<bool(Window&)> arrived;
    Ends ends = Ends::Leaves;
};

std::vector<LeavePath> leavePaths()
{
    // Closing the panel is the landing point of the plain back paths.
    auto closed = [](Window& w) { return !w.panelOpen(); };
    auto press = [](int key) {
        // Alt plus the key is sent to the body, so the panel's shortcut handling receives it.
        return [key](Window& w) { QTest::keyClick(w.content(), Qt::Key(key), Qt::AltModifier); };
    };
    auto newForm = [](Window& w) {
        return w.panelOpen() && w.panel()->editing()->isNew && w.content()->toPlainText().isEmpty();
    };
    // A capture lands in a new form holding exactly the captured text.
    auto captured = [](Window& w) {
        return w.panelOpen() && w.panel()->editing()->isNew &&
               w.content()->toPlainText() == QStringLiteral("捕获");
    };
    auto clickRoot = [](Window& w) {
        QTreeWidgetItem* root = w.tree()->topLevelItem(0);
        // A real mouse click at the centre of the first top-level node's rectangle.
        QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.tree()->visualItemRect(root).center());
    };
    auto rootListed = [](Window& w) {
        // The root is the current node, with the panel closed.
        return !w.panelOpen() && w.main->categories()->currentNode() == w.tree()->topLevelItem(0);
    };
    auto ended = [](Window& w) { return w.ended(); };
    return {
        {"返回", 0,
         [](Window& w) { QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton); }, closed},
        {"Alt+B", 0, press(Qt::Key_B), closed},
        {"double-click on the panel", 0,
         [](Window& w) {
             QTest::mouseDClick(w.panel(), Qt::LeftButton, {}, QPoint(3, w.panel()->height() - 3));
         },
         closed},
        {"Alt+N", 0, press(Qt::Key_N), [](Window& w) { return w.shownId() == w.older; }},
        {"下一条", 0,
         [](Window& w) { QTest::mouseClick(widget<LinkLabel>(w.panel(), "Lbl_Next"), Qt::LeftButton); },
         [](Window& w) { return w.shownId() == w.older; }},
        {"Alt+P", 1, press(Qt::Key_P), [](Window& w) { return w.shownId() == w.newer; }},
        {"a tree node", 0, clickRoot, rootListed},
        {"添加文章", 0, [](Window& w) { triggerAction(w.main, "AddCode"); }, newForm},
        {"search", 0,
         [](Window& w) {
             // Opens search, finds by the title word both articles share, then closes the search
             // box; the list is then in search mode.
             triggerAction(w.main, "Search");
             w.main->searchPanel()->keywordBox()->setText(QStringLiteral("标题"));
             w.main->searchPanel()->CmdFind_Click();
             w.main->searchPanel()->close();
         },
         [](Window& w) { return !w.panelOpen() && w.main->articles()->isSearchMode(); }},
        {"paste (capture)", 0,
         [](Window& w) {
             // The clipboard holds the text that the capture action puts into a new form.
             QApplication::clipboard()->setText(QStringLiteral("捕获"));
             w.main->capture()->Affix->trigger();
         },
         captured},
        {"drop (capture)", 0, [](Window& w) { w.drop(QStringLiteral("捕获")); }, captured},
        {"退出", 0, [](Window& w) { triggerAction(w.main, "TbQuit"); }, ended, Ends::Quits},
        {"closing the window", 0, [](Window& w) { w.main->close(); }, ended, Ends::Quits},
        // A new article's form: typed and never stored.
        {"new form, 返回", -1,
         [](Window& w) { QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton); }, closed},
        {"new form, a tree node", -1, clickRoot, rootListed},
        {"new form, 添加文章", -1, [](Window& w) { triggerAction(w.main, "AddCode"); }, newForm},
        {"new form, paste (capture)", -1,
         [](Window& w) {
             QApplication::clipboard()->setText(QStringLiteral("捕获"));
             w.main->capture()->Affix->trigger();
         },
         captured},
        {"new form, 退出", -1, [](Window& w) { triggerAction(w.main, "TbQuit"); }, ended, Ends::Quits},
    };
}

enum class Edit { None, TypedAndUndone, Typed };
enum class Answer { None, Save, Discard, Cancel };

const char* editName(Edit e)
{
    return e == Edit::None ? "untouched" : e == Edit::Typed ? "typed" : "typed and undone";
}
const char* answerName(Answer a)
{
    return a == Answer::Save      ? "save"
           : a == Answer::Discard ? "discard"
           : a == Answer::Cancel  ? "cancel"
                                  : "-";
}

} // namespace

TEST(LeaveArticle, EveryWayOutAsksOnlyWhenChangesWouldBeLost)
{
    struct Variant
    {
        Edit edit;
        Answer answer;
    };
    // Untouched and typed-then-undone forms must leave without a question. Typed text must ask,
    // and is answered save, discard or cancel.
    const Variant variants[] = {
        {Edit::None, Answer::None},     {Edit::TypedAndUndone, Answer::None}, {Edit::Typed, Answer::Save},
        {Edit::Typed, Answer::Discard}, {Edit::Typed, Answer::Cancel},
    };
    for (const LeavePath& path : leavePaths()) {
        for (const Variant& v : variants) {
            SCOPED_TRACE(testing::Message()
                         << path.name << ", " << editName(v.edit) << ", " << answerName(v.answer));
            Window w;
            ASSERT_TRUE(w.main);
            const bool isNew = path.openRow < 0;
            // A new form only has something to lose once edited, so editing also gives it a title.
            if (isNew) {
                triggerAction(w.main, "AddCode");
                if (v.edit != Edit::None)
                    w.title()->setText(QStringLiteral("草稿"));
            } else {
                w.open(path.openRow);
            }
            ASSERT_TRUE(w.panelOpen());
            const QString id = w.panel()->editedId();
            const QString before = w.content()->toPlainText();
            if (v.edit != Edit::None)
                w.type(TypedText);
            if (v.edit == Edit::TypedAndUndone) {
                // Backspacing exactly what was typed restores the opening text. The test expects
                // no question here, so the panel's state decides, not the keystrokes.
                for (qsizetype i = 0; i < TypedText.size(); ++i)
                    QTest::keyClick(w.content(), Qt::Key_Backspace);
                // A new form's title goes too: the form is as it opened.
                if (isNew)
                    w.title()->clear();
            }
            const QString edited = w.content()->toPlainText();

            // Only an unundone edit is expected to bring the three-way question.
            const bool asks = v.edit == Edit::Typed;
            if (v.answer != Answer::None)
                msgbox::setNextAnswer(v.answer == Answer::Save      ? msgbox::Yes
                                      : v.answer == Answer::Discard ? msgbox::No
                                                                    : msgbox::Cancel);
            // Cancel is the only answer that stays on the panel.
            const bool leaves = v.answer != Answer::Cancel;
            // With DataChanged forced true, leaving by quit asks one further question; it is
            // answered No in advance.
            if (path.ends == Ends::Quits && leaves) {
                Global::DataChanged = true;
                msgbox::setNextAnswer(msgbox::No); // no backup
            }
            path.leave(w);

            const QList<msgbox::Shown> shown = msgbox::takeShown();
            // Every queued answer was used, so a question that never came shows up here.
            EXPECT_EQ(msgbox::pendingAnswers(), 0);
            if (asks) {
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_EQ(shown[0].text, isNew ? NewQuestion : ChangedQuestion);
                // Yes/No/Cancel with the third button, Cancel, as the default.
                EXPECT_EQ(shown[0].flags, msgbox::YesNoCancel | msgbox::Question | msgbox::DefaultButton3);
            } else {
                // Other boxes may appear on these paths, but none may offer Yes/No/Cancel.
                for (const msgbox::Shown& box : shown)
                    EXPECT_NE(box.flags & msgbox::YesNoCancel, msgbox::YesNoCancel) << box.text.toStdString();
            }
            if (leaves) {
                EXPECT_TRUE(path.arrived(w));
            } else {
                EXPECT_TRUE(w.panelOpen());
                EXPECT_EQ(w.panel()->editedId(), id);
                EXPECT_EQ(w.content()->toPlainText(), edited);
                // A cancelled quit must not have run the shutdown.
                EXPECT_FALSE(path.ends == Ends::Quits && shutdown::hasRun());
                // Staying also keeps the category node current.
                EXPECT_EQ(w.main->categories()->currentNode(),
                          nodes::Find(w.tree(), QStringLiteral("Board_1")));
            }
            // Only a save stores the typing; a new form is stored by its save alone.
            const std::optional<QString> stored = storedContent(id);
            if (v.answer == Answer::Save)
                EXPECT_EQ(stored, std::optional<QString>(edited));
            else if (isNew)
                EXPECT_EQ(stored, std::nullopt);
            else
                EXPECT_EQ(stored, std::optional<QString>(before));
            // Drained so nothing shown in this variant reaches the next one.
            msgbox::takeShown();
        }
    }
}

TEST(LeaveArticle, ARefusedSaveKeepsTheArticleAndItsTyping)
{
    Window w;
    ASSERT_TRUE(w.main);
    w.open(0);
    // An empty title makes the Yes answer fail. The question appears, then the empty-title
    // message, and the panel stays with the typing.
    w.title()->clear();
    w.type(TypedText);
    msgbox::setNextAnswer(msgbox::Yes);
    QTest::keyClick(w.content(), Qt::Key_B, Qt::AltModifier);
    const QList<msgbox::Shown> shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("标题不能为空！"));
    EXPECT_TRUE(w.panelOpen());
    // Focus on the title is expected, or no focus at all when no widget holds it in the test run.
    EXPECT_TRUE(w.title()->hasFocus() || !QApplication::focusWidget());
    EXPECT_EQ(w.content()->toPlainText(), Body + TypedText);
    // The stored body is still the one from setup.
    EXPECT_EQ(storedContent(w.newer), std::optional<QString>(Body));

    // Still unsaved: the next way out asks again.
    msgbox::setNextAnswer(msgbox::Cancel);
    QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton);
    // One question, and Cancel keeps the panel open.
    EXPECT_EQ(msgbox::takeShown().size(), 1);
    EXPECT_TRUE(w.panelOpen());
    msgbox::setNextAnswer(msgbox::No);
    QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton);
    EXPECT_FALSE(w.panelOpen());
}

TEST(LeaveArticle, AfterSavingAndStayingNothingIsUnsaved)
{
    Window w;
    ASSERT_TRUE(w.main);
    w.open(0);
    w.type(TypedText);
    msgbox::setNextAnswer(msgbox::Yes); // update?
    msgbox::setNextAnswer(msgbox::No);  // back to the list? no
    // The two answers queued above are used in order by this click, which stores the typing and
    // leaves the panel open.
    QTest::mouseClick(widget<Button>(w.panel(), "CmdADUP1"), Qt::LeftButton);
    EXPECT_EQ(storedContent(w.newer), std::optional<QString>(Body + TypedText));
    msgbox::takeShown();
    // After the save nothing differs from the stored article, so Alt+N moves on without a
    // question.
    QTest::keyClick(w.content(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    EXPECT_EQ(w.shownId(), w.older);
}

TEST(LeaveArticle, SavingOnTheWayToTheNextArticleKeepsTheListCurrent)
{
    Window w;
    ASSERT_TRUE(w.main);
    w.open(0);
    // Changing only the title counts as a change; answering Yes saves it on the way to the older
    // article.
    w.title()->setText(QStringLiteral("新标题"));
    msgbox::setNextAnswer(msgbox::Yes);
    QTest::keyClick(w.content(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(w.shownId(), w.older);
    // The list row and the previous link both show the new title, so the save refreshed them
    // before the move.
    EXPECT_EQ(w.list()->topLevelItem(0)->text(1), QStringLiteral("新标题"));
    EXPECT_EQ(widget<LinkLabel>(w.panel(), "Lbl_Previous")->text(), QStringLiteral("新标题"));
}

TEST(LeaveArticle, ARowChosenBehindTheOpenPanelDoesNotBecomeTheEditedArticle)
{
    Window w;
    ASSERT_TRUE(w.main);
    w.open(0);
    w.list()->setCurrentItem(w.list()->topLevelItem(1));
    // Choosing another row and releasing the mouse in the list while the panel is open must leave
    // the panel editing the newer article.
    w.main->articles()->Lv1_MouseUp(Qt::LeftButton);
    EXPECT_EQ(w.panel()->editedId(), w.newer);
}

TEST(LeaveArticle, ANewFormWithAFileAttachedAsksBeforeItIsLeft)
{
    Window w;
    ASSERT_TRUE(w.main);
    triggerAction(w.main, "AddCode");
    const QString id = w.panel()->editedId();
    QFile file(w.folder.file(QStringLiteral("note.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("attached");
    file.close();
    // A new form whose only change is an attached file still counts as unsaved, so leaving asks
    // the new-article question.
    ASSERT_TRUE(AddAttachment(id, file.fileName(), w.panel()->attachmentList()));
    msgbox::takeShown();

    msgbox::setNextAnswer(msgbox::Cancel);
    QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton);
    QList<msgbox::Shown> shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, NewQuestion);
    // Cancel keeps the same new form open.
    EXPECT_EQ(w.panel()->editedId(), id);

    // The attached file is still stored while the form stays open.
    EXPECT_EQ(AttachmentStore::list(id).size(), 1);

    // Letting the new article go takes its file out of the data file: nothing could reach it again.
    msgbox::setNextAnswer(msgbox::No);
    QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton);
    EXPECT_EQ(msgbox::takeShown().size(), 1);
    EXPECT_FALSE(w.panelOpen());
    EXPECT_TRUE(AttachmentStore::list(id).isEmpty());
}

TEST(LeaveArticle, AStoredArticleLetGoKeepsItsFiles)
{
    Window w;
    ASSERT_TRUE(w.main);
    w.open(0);
    const QString id = w.panel()->editedId();
    QFile file(w.folder.file(QStringLiteral("kept.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    ASSERT_TRUE(AddAttachment(id, file.fileName(), w.panel()->attachmentList()));
    w.type(TypedText);
    msgbox::takeShown();
    msgbox::setNextAnswer(msgbox::No);
    // With No, the typing is let go and the panel closes.
    QTest::mouseClick(widget<Button>(w.panel(), "CmdBack"), Qt::LeftButton);
    EXPECT_FALSE(w.panelOpen());
    // The stored article's file is still in the store after its typing was discarded.
    EXPECT_EQ(AttachmentStore::list(id).size(), 1);
}
