// SPDX-License-Identifier: MIT
// The main window's keys: each with its condition, and in the running window ahead of the focused
// control.
#include "app/mainwindow/MainShortcuts.h"
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/FraSearch.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "controls/XpComboBox.h"
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the main window's key table in two ways: first through `ClaimsKey` and `MatchKey`
// directly, then through the running window, where keys are sent to the focused control.
// `FakeWindow` stands in for the window's state: whether the panel and update button show, and
// which commands are withdrawn; its `run` does nothing, since only the match is checked.
// `WindowKeysTest` starts the window with a clock that steps one second a call, a single category
// selected and one article a page, then presses keys into the real text boxes. The running-window
// tests check that a matched key reaches the window ahead of the focused control, and that a key
// whose command cannot run changes no text.
struct FakeWindow : KeyTarget
{
    bool panel = false;
    bool update = false;
    std::set<KeyCommand> withdrawn;
    bool panelShown() const override { return panel; }
    bool updateButtonShown() const override { return update; }
    bool available(KeyCommand command) const override { return !withdrawn.count(command); }
    void run(KeyCommand) override {}
};

// NewForm means the panel shows without the update button; StoredArticle means both show.
enum Panel { NoPanel, NewForm, StoredArticle };

// `expected` is the command the key must match, or nullopt for none; `withdrawn` names one command
// the fake window reports as not available.
struct KeyCase
{
    int key;
    Qt::KeyboardModifiers modifiers;
    Panel panel;
    std::optional<KeyCommand> expected;
    std::optional<KeyCommand> withdrawn = std::nullopt;
};

constexpr auto Alt = Qt::AltModifier;
constexpr auto Ctrl = Qt::ControlModifier;

} // namespace

// `ClaimsKey` looks only at the key and modifiers, with no window state, so it names every key the
// table can use.
TEST(MainShortcuts, EveryKeyOfTheTableIsClaimedButCtrlA)
{
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool claimed;
    } cases[] = {
        {Qt::Key_A, Alt, true},
        {Qt::Key_U, Alt, true},
        {Qt::Key_P, Alt, true},
        {Qt::Key_N, Alt, true},
        {Qt::Key_D, Alt, true},
        {Qt::Key_V, Alt, true},
        {Qt::Key_B, Alt, true},
        {Qt::Key_F, Alt, true},
        {Qt::Key_PageUp, Alt, true},
        {Qt::Key_PageDown, Alt | Qt::KeypadModifier, true},
        {Qt::Key_P, Ctrl, true},
        {Qt::Key_N, Ctrl, true},
        // Ctrl+A without its command is the focused control's select-all.
        {Qt::Key_A, Ctrl, false},
        // The menus' access keys and plain typing are not the window's.
        {Qt::Key_E, Alt, false},
        {Qt::Key_H, Alt, false},
        {Qt::Key_U, Qt::NoModifier, false},
        {Qt::Key_U, Alt | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        // Names the key in the failure trace as the shortcut text, such as "Alt+U".
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString());
        EXPECT_EQ(ClaimsKey(c.key, c.modifiers), c.claimed);
    }
}

// `MatchKey` adds the window's state: the same key gives a command in one panel state and none in
// another.
TEST(MainShortcuts, EveryKeyWithItsCondition)
{
    using K = KeyCommand;
    const KeyCase cases[] = {
        {Qt::Key_V, Alt, StoredArticle, K::Print},
        {Qt::Key_V, Alt, NoPanel, std::nullopt},
        {Qt::Key_A, Ctrl, NewForm, K::SelectAll},
        {Qt::Key_A, Ctrl, NoPanel, std::nullopt},
        {Qt::Key_P, Alt, StoredArticle, K::PreviousArticle},
        {Qt::Key_P, Alt, NoPanel, std::nullopt},
        {Qt::Key_N, Alt, StoredArticle, K::NextArticle},
        {Qt::Key_N, Alt, NoPanel, std::nullopt},
        {Qt::Key_B, Alt, NewForm, K::Back},
        {Qt::Key_B, Alt, NoPanel, std::nullopt},
        {Qt::Key_D, Alt, StoredArticle, K::Delete},
        {Qt::Key_D, Alt, NoPanel, std::nullopt},
        {Qt::Key_D, Alt, StoredArticle, std::nullopt, K::Delete}, // its button withdrawn
        {Qt::Key_A, Alt, NewForm, K::Add},
        {Qt::Key_A, Alt, StoredArticle, std::nullopt}, // the update button shows
        {Qt::Key_A, Alt, NoPanel, std::nullopt},
        {Qt::Key_U, Alt, StoredArticle, K::Update},
        {Qt::Key_U, Alt, NewForm, std::nullopt},
        {Qt::Key_U, Alt, NoPanel, std::nullopt},
        {Qt::Key_P, Ctrl, NoPanel, K::PreviousPage},
        {Qt::Key_N, Ctrl, NoPanel, K::NextPage},
        {Qt::Key_N, Ctrl, NoPanel, std::nullopt, K::NextPage}, // the link is disabled
        {Qt::Key_PageUp, Alt, NoPanel, K::FirstPage},
        {Qt::Key_PageUp, Alt | Qt::KeypadModifier, NoPanel, K::FirstPage},
        {Qt::Key_PageDown, Alt, NoPanel, K::LastPage},
        {Qt::Key_F, Alt, NoPanel, K::Search},
        {Qt::Key_F, Alt, StoredArticle, K::Search},
        // The modifier must be held alone.
        {Qt::Key_A, Alt | Ctrl, NewForm, std::nullopt},
        {Qt::Key_N, Ctrl | Qt::ShiftModifier, NoPanel, std::nullopt},
        {Qt::Key_F, Qt::NoModifier, NoPanel, std::nullopt},
        {Qt::Key_V, Ctrl, StoredArticle, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString()
                                        << " panel " << c.panel);
        FakeWindow window;
        // The panel shows for both a new form and a stored article; the update button only for a
        // stored article.
        window.panel = c.panel != NoPanel;
        window.update = c.panel == StoredArticle;
        // At most one command is withdrawn a case.
        if (c.withdrawn)
            window.withdrawn.insert(*c.withdrawn);
        EXPECT_EQ(MatchKey(c.key, c.modifiers, window), c.expected);
    }
}

namespace {

class WindowKeysTest : public ::testing::Test
{
protected:
    // Order matters: the clock is set before anything makes a form, the page size is saved before
    // the start and set to 1 after it, and the window must be exposed so focus and key clicks
    // reach its controls.
    void SetUp() override
    {
        shutdown::reset();
        // Every new form draws its number from the clock; one second apart they never meet.
        appclock::set([this] { return clockNow = clockNow.addSecs(1); });
        folder.createDataFile();
        // Settings is shared across tests, so its page size is kept here and put back in TearDown.
        pageSize = Settings::instance().pageSize();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        // One article a page gives a page for each article, so three articles give three pages.
        Settings::instance().setPageSize(1); // after the start, which reads it from Config.ini
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        msgbox::takeShown();
        // The category is created, found by its node key "Board_1", selected and clicked, so the
        // list and its page box belong to it.
        ASSERT_TRUE(NewBoard(QStringLiteral("文学"), main->categories()->views()));
        auto* tree = widget<QTreeWidget>(main, "TV1");
        tree->setCurrentItem(nodes::Find(tree, QStringLiteral("Board_1")));
        main->categories()->TV1_Click();
        main->categories()->ShowCommand();
    }
    // Puts the shared page size back and clears the changed-data flag so neither carries into the
    // next test; every answer a test queued must have been used.
    void TearDown() override
    {
        Settings::instance().setPageSize(pageSize);
        Global::DataChanged = false;
        delete main;
        appclock::set({});
        shutdown::reset();
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
        msgbox::takeShown();
    }
    // A key as the user presses it: to the control that has the focus.
    void press(QWidget* focus, int key, Qt::KeyboardModifiers modifiers)
    {
        focus->setFocus();
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    // Looked up on every call, since the panel's form can be replaced as articles open and close.
    FrmContent* panel() { return main->articles()->form(); }
    QLineEdit* pageBox() { return widget<QLineEdit>(main, "Txt_Page"); }
    QLineEdit* title() { return widget<QLineEdit>(panel(), "txtTitle"); }
    QPlainTextEdit* content() { return widget<QPlainTextEdit>(panel(), "txtContent"); }
    QTreeWidget* list() { return widget<QTreeWidget>(main, "Lv1"); }

    DataFolder folder;
    FrmMain* main = nullptr;
    int pageSize = 0;
    QDateTime clockNow{QDate(2024, 5, 1), QTime(8, 0, 0)};
};

} // namespace

// Three articles are added by keys alone: Ctrl+A from the body selects its text, and Alt+A from
// the title adds the article and closes the panel.
TEST_F(WindowKeysTest, KeysReachTheWindowBeforeTheFocusedControl)
{
    // The new form: Ctrl+A in the body selects the article text, Alt+A adds the article.
    for (const QString& name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        triggerAction(main, "AddCode");
        ASSERT_TRUE(main->articles()->isPanelOpen());
        title()->setText(name);
        content()->setPlainText(QStringLiteral("正文") + name);
        press(content(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(content()->textCursor().selectedText(), QStringLiteral("正文") + name);
        press(title(), Qt::Key_A, Qt::AltModifier);
        EXPECT_FALSE(main->articles()->isPanelOpen());
    }
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    // The record count shows the three added articles.
    EXPECT_EQ(widget<QLabel>(main, "LbRecordNum")->text(), QStringLiteral("3"));

    // One article a page: the page keys, typed into the page box itself.
    ASSERT_EQ(pageBox()->text(), QStringLiteral("1"));
    press(pageBox(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(pageBox()->text(), QStringLiteral("2"));
    press(pageBox(), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(pageBox()->text(), QStringLiteral("3"));
    press(pageBox(), Qt::Key_N, Qt::ControlModifier); // the last page: the link is off
    EXPECT_EQ(pageBox()->text(), QStringLiteral("3"));
    press(pageBox(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pageBox()->text(), QStringLiteral("2"));
    press(pageBox(), Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_EQ(pageBox()->text(), QStringLiteral("1"));

    // A stored article: Alt+A does nothing while the update button shows; Alt+U asks first.
    list()->setCurrentItem(list()->topLevelItem(0));
    main->articles()->OpenArticle();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    const QString id = panel()->captionId();
    // With the update button showing, Alt+A adds nothing: the panel stays open on the same article
    // and no box appears.
    press(content(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(main->articles()->isPanelOpen());
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    EXPECT_EQ(panel()->captionId(), id);
    // The page keys leave an open article alone: its edits would be lost.
    press(content(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(main->articles()->isPanelOpen());
    // The No answer turns down the confirmation, so the article is not changed; the one box shown
    // is the question.
    msgbox::setNextAnswer(msgbox::No);
    press(title(), Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(msgbox::takeShown().size(), 1);
    msgbox::setNextAnswer(msgbox::No);
    press(title(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(msgbox::takeShown().size(), 1);
    EXPECT_TRUE(main->articles()->isPanelOpen());
    press(title(), Qt::Key_B, Qt::AltModifier);
    EXPECT_FALSE(main->articles()->isPanelOpen());

    // Search is there whatever the panel does.
    press(list(), Qt::Key_F, Qt::AltModifier);
    ASSERT_NE(main->searchPanel(), nullptr);
    EXPECT_TRUE(main->searchPanel()->isVisible());
    main->searchPanel()->close();
}

namespace {

// What the panel shows when a key is tried in the following test.
enum class Shows { NewForm, FirstArticle, LastArticle, NoPanel };

// Names the case in failure traces; the final return covers a value outside the enum.
const char* showsName(Shows s)
{
    switch (s) {
    case Shows::NewForm:
        return "new form";
    case Shows::FirstArticle:
        return "first article";
    case Shows::LastArticle:
        return "last article";
    case Shows::NoPanel:
        return "no panel";
    }
    return "";
}

} // namespace

// Thirty articles a page keeps both articles on one page, so the list shows both at once.
TEST_F(WindowKeysTest, AnAltKeyWhoseCommandCannotRunTypesNothing)
{
    Settings::instance().setPageSize(30);
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        triggerAction(main, "AddCode");
        title()->setText(name);
        content()->setPlainText(QStringLiteral("正文") + name);
        press(content(), Qt::Key_A, Qt::AltModifier);
    }
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    msgbox::takeShown();

    struct Case
    {
        Shows shows;
        int key;
    };
    const Case cases[] = {
        // A new form has no update, delete, print or neighbours.
        {Shows::NewForm, Qt::Key_U},
        {Shows::NewForm, Qt::Key_D},
        {Shows::NewForm, Qt::Key_V},
        {Shows::NewForm, Qt::Key_P},
        {Shows::NewForm, Qt::Key_N},
        // A stored article has no add; the first has no previous one, the last no next one.
        {Shows::FirstArticle, Qt::Key_A},
        {Shows::FirstArticle, Qt::Key_P},
        {Shows::LastArticle, Qt::Key_N},
        // Without the panel only search and the page keys have commands.
        {Shows::NoPanel, Qt::Key_A},
        {Shows::NoPanel, Qt::Key_U},
        {Shows::NoPanel, Qt::Key_P},
        {Shows::NoPanel, Qt::Key_N},
        {Shows::NoPanel, Qt::Key_D},
        {Shows::NoPanel, Qt::Key_V},
        {Shows::NoPanel, Qt::Key_B},
    };
    // Back to the list, letting a typed new form go.
    auto closePanel = [this] {
        if (!main->articles()->isPanelOpen())
            return;
        if (panel()->hasUnsavedChanges())
            msgbox::setNextAnswer(msgbox::No);
        press(content(), Qt::Key_B, Qt::AltModifier);
        msgbox::takeShown();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << showsName(c.shows) << " Alt+" << char(c.key));
        QList<QWidget*> boxes;
        closePanel();
        ASSERT_FALSE(main->articles()->isPanelOpen());
        // Without the panel the search keyword box is the only text box tried.
        if (c.shows == Shows::NoPanel) {
            // The search keyword is a text box of the window too.
            triggerAction(main, "Search");
            auto* keyword = main->searchPanel()->keywordBox()->findChild<QLineEdit*>();
            ASSERT_NE(keyword, nullptr);
            keyword->setText(QStringLiteral("关键词"));
            boxes << keyword;
        } else {
            if (c.shows == Shows::NewForm) {
                triggerAction(main, "AddCode");
                title()->setText(QStringLiteral("标题"));
                content()->setPlainText(QStringLiteral("正文"));
            } else {
                // Item 0 is the first article, item 1 the last.
                list()->setCurrentItem(list()->topLevelItem(c.shows == Shows::FirstArticle ? 0 : 1));
                main->articles()->OpenArticle();
            }
            ASSERT_TRUE(main->articles()->isPanelOpen());
            boxes << content() << title();
        }
        // The edited article must be the same after every press.
        const QString id = panel()->editedId();
        for (QWidget* box : boxes) {
            auto* line = qobject_cast<QLineEdit*>(box);
            const QString before = line ? line->text() : content()->toPlainText();
            // Everything selected: one typed letter would replace it all.
            box->setFocus();
            if (line)
                line->selectAll();
            else
                content()->selectAll();
            // Had the letter been typed, it would have replaced the selected text and the
            // comparison would fail.
            press(box, c.key, Qt::AltModifier);
            EXPECT_EQ(line ? line->text() : content()->toPlainText(), before)
                << box->objectName().toStdString();
        }
        EXPECT_EQ(panel()->editedId(), id);
        // The panel stays as it was: open for the three panel cases, closed otherwise.
        EXPECT_EQ(main->articles()->isPanelOpen(), c.shows != Shows::NoPanel);
        EXPECT_TRUE(msgbox::takeShown().isEmpty());
        // Closes the search panel so the next case starts without it.
        if (main->searchPanel())
            main->searchPanel()->close();
    }
    closePanel();
}

// Ctrl+A belongs to a focused one-line field; from anywhere else it selects the article body.
TEST_F(WindowKeysTest, CtrlASelectsTheFocusedOneLineFieldAndElseTheBody)
{
    triggerAction(main, "AddCode");
    ASSERT_TRUE(main->articles()->isPanelOpen());
    content()->setPlainText(QStringLiteral("正文内容"));
    triggerAction(main, "Search");
    auto* keyword = main->searchPanel()->keywordBox()->findChild<QLineEdit*>();
    ASSERT_NE(keyword, nullptr);
    // The null entry stands for the search keyword box, found separately above.
    const char* fields[] = {"txtTitle", "TxtAuthor", "TxtCollection", "TxtDerivation", nullptr};
    for (const char* name : fields) {
        QLineEdit* field = name ? widget<QLineEdit>(panel(), name) : keyword;
        SCOPED_TRACE(name ? name : "search keyword");
        field->setText(QStringLiteral("字段文字"));
        // The field's cursor sits mid-text and the body's at its end, so a full field selection
        // and an unselected body both come from the key.
        field->setCursorPosition(1);
        content()->moveCursor(QTextCursor::End);
        press(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), QStringLiteral("字段文字"));
        EXPECT_TRUE(field->hasFocus());
        EXPECT_FALSE(content()->textCursor().hasSelection());
        // The next key replaces the field, not the article.
        QTest::keyClick(field, Qt::Key_X);
        EXPECT_EQ(field->text(), QStringLiteral("x"));
        EXPECT_EQ(content()->toPlainText(), QStringLiteral("正文内容"));
    }
    main->searchPanel()->close();

    // In the body, and from a control that is no text field, Ctrl+A selects the article text.
    for (QWidget* from :
         {static_cast<QWidget*>(content()), static_cast<QWidget*>(widget<QWidget>(panel(), "CbBoard"))}) {
        SCOPED_TRACE(from->objectName().toStdString());
        content()->moveCursor(QTextCursor::End);
        press(from, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(content()->textCursor().selectedText(), QStringLiteral("正文内容"));
    }
    // The body was typed into, so closing asks first; No lets the form go.
    msgbox::setNextAnswer(msgbox::No);
    press(content(), Qt::Key_B, Qt::AltModifier);
    EXPECT_FALSE(main->articles()->isPanelOpen());

    // The page box under the list keeps Ctrl+A to itself.
    pageBox()->setText(QStringLiteral("12"));
    pageBox()->setCursorPosition(0);
    press(pageBox(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pageBox()->selectedText(), QStringLiteral("12"));
}
