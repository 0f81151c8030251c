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
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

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

enum Panel { NoPanel, NewForm, StoredArticle };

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
        window.panel = c.panel != NoPanel;
        window.update = c.panel == StoredArticle;
        if (c.withdrawn)
            window.withdrawn.insert(*c.withdrawn);
        EXPECT_EQ(MatchKey(c.key, c.modifiers, window), c.expected);
    }
}

namespace {

class WindowKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shutdown::reset();
        // Every new form draws its number from the clock; one second apart they never meet.
        appclock::set([this] { return clockNow = clockNow.addSecs(1); });
        folder.createDataFile();
        pageSize = Global::PageSize;
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        Global::PageSize = 1; // after the start, which reads it from Config.ini
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        msgbox::takeShown();
        ASSERT_TRUE(NewBoard(QStringLiteral("文学"), main->categories->views()));
        auto* tree = widget<QTreeWidget>(main, "TV1");
        tree->setCurrentItem(nodes::Find(tree, QStringLiteral("Board_1")));
        main->categories->TV1_Click();
        main->categories->ShowCommand();
    }
    void TearDown() override
    {
        Global::PageSize = pageSize;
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
    FrmContent* panel() { return main->articles->form(); }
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

TEST_F(WindowKeysTest, KeysReachTheWindowBeforeTheFocusedControl)
{
    // The new form: Ctrl+A in the title box selects the article text, Alt+A adds the article.
    for (const QString& name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        triggerAction(main, "AddCode");
        ASSERT_TRUE(main->articles->isPanelOpen());
        title()->setText(name);
        content()->setPlainText(QStringLiteral("正文") + name);
        press(title(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(content()->textCursor().selectedText(), QStringLiteral("正文") + name);
        EXPECT_FALSE(title()->hasSelectedText());
        press(title(), Qt::Key_A, Qt::AltModifier);
        EXPECT_FALSE(main->articles->isPanelOpen());
    }
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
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
    main->articles->OpenArticle();
    ASSERT_TRUE(main->articles->isPanelOpen());
    const QString id = panel()->captionId();
    press(content(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(main->articles->isPanelOpen());
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    EXPECT_EQ(panel()->captionId(), id);
    // The page keys leave an open article alone: its edits would be lost.
    press(content(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(main->articles->isPanelOpen());
    msgbox::setNextAnswer(msgbox::No);
    press(title(), Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(msgbox::takeShown().size(), 1);
    msgbox::setNextAnswer(msgbox::No);
    press(title(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(msgbox::takeShown().size(), 1);
    EXPECT_TRUE(main->articles->isPanelOpen());
    press(title(), Qt::Key_B, Qt::AltModifier);
    EXPECT_FALSE(main->articles->isPanelOpen());

    // Search is there whatever the panel does.
    press(list(), Qt::Key_F, Qt::AltModifier);
    ASSERT_NE(main->searchPanel, nullptr);
    EXPECT_TRUE(main->searchPanel->isVisible());
    main->searchPanel->close();
}
