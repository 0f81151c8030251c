// SPDX-License-Identifier: MIT
// The tree pane, its toolbar and the name dialog, driven through the real widgets.
#include "categories/CategoryPane.h"
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/MainCommands.h"
#include "categories/FrmBoard.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "platform/ui/MsgBox.h"
#include "store/DataAccess.h"
#include "store/Global.h"
#include "store/StoreEvents.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The toolbar actions are wired to the pane and the editor boxes are handed over before the tree
// loads. Messages left from setup are discarded so each test sees only its own.
class CategoryPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.createDataFile();
        commands.connectCategories(&pane);
        pane.setEditorBoxes(&CbBoard, &CbClass);
        LoadTree(tree(), &CbBoard, QStringLiteral("Scrivora"));
        msgbox::takeShown();
    }
    // Every answer queued with msgbox::setNextAnswer must have been used by a message box during
    // the test.
    void TearDown() override { EXPECT_EQ(msgbox::pendingAnswers(), 0); }

    void select(const QString& key)
    {
        QTreeWidgetItem* n = nodes::Find(tree(), key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        tree()->setCurrentItem(n);
        // ShowCommand is called after the selection changes, so the toolbar's enabled state
        // reflects the new node.
        pane.ShowCommand();
    }

    // Runs a toolbar command whose modal dialog is then handled by `act`.
    void withDialog(const QString& key, const std::function<void(FrmBoard*)>& act)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            // The failed assertion returns only from the lambda. The flag then stays false, and
            // the check after run() reports it.
            auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            act(dialog);
            // If act left the dialog open, button 1, which cancels, closes it so run() can return.
            if (dialog->isVisible())
                dialog->CmdClass_Click(1);
        });
        run(key);
        EXPECT_TRUE(seen);
    }

    // Runs a toolbar command as its button would.
    void run(const QString& key)
    {
        // A disabled action could not be pressed from its button, so the test fails instead of
        // triggering it.
        ASSERT_TRUE(commands.action(key)->isEnabled()) << key.toStdString();
        commands.action(key)->trigger();
    }
    QTreeWidget* tree() { return widget<QTreeWidget>(pane, "TV1"); }

    static void type(FrmBoard* d, const QString& text)
    {
        // Pressing Return submits the dialog the same way its add button does.
        widget<QLineEdit>(d, "Txt_Name")->setText(text);
        QTest::keyClick(widget<QLineEdit>(d, "Txt_Name"), Qt::Key_Return);
    }

    qint64 boards()
    {
        DataAccess access;
        return access.Read(QStringLiteral("Select * FROM [Board]"))->RecordCount();
    }

    // Whether a store reported a change since the last forgetChanges().
    bool changed() const { return !storeChanges.isEmpty(); }
    void forgetChanges() { storeChanges.clear(); }

    DataFolder folder;
    // It records every dataChanged signal the store emits, and it is set up before the commands
    // and the pane exist.
    QSignalSpy storeChanges{&StoreEvents::instance(), &StoreEvents::dataChanged};
    MainCommands commands;
    CategoryPane pane;
    QComboBox CbBoard;
    QComboBox CbClass;
};

} // namespace

TEST_F(CategoryPaneTest, ToolbarFollowsTheKindOfTheSelectedNode)
{
    // A is created as ID 1, which is why the sub-category is added under "1" and gets the key
    // Class_2.
    ASSERT_TRUE(NewBoard(QStringLiteral("A"), pane.views()));
    ASSERT_TRUE(NewClass(QStringLiteral("1"), QStringLiteral("S"), pane.views()));
    const QStringList keys = {QStringLiteral("AddBoard"),  QStringLiteral("EditBoard"),
                              QStringLiteral("DelBoard"),  QStringLiteral("AddClass"),
                              QStringLiteral("EditClass"), QStringLiteral("DelClass"),
                              QStringLiteral("AddCode"),   QStringLiteral("DelCode")};
    const struct
    {
        const char* key;
        QList<bool> enabled;
    } cases[] = {
        {"Tavix_", {true, false, false, false, false, false, false, false}},
        {"Board_1", {true, true, true, true, false, false, true, false}},
        {"Class_2", {true, false, false, false, true, true, true, false}},
    };
    for (const auto& c : cases) {
        select(QString::fromLatin1(c.key));
        for (int i = 0; i < keys.size(); ++i)
            EXPECT_EQ(commands.action(keys[i])->isEnabled(), c.enabled[i])
                << c.key << " " << keys[i].toStdString();
    }
    // The eight keys checked above are not all the actions. There are twelve keys in total,
    // including "Search".
    EXPECT_EQ(MainCommands::Keys().size(), 12);
    EXPECT_EQ(commands.action(QStringLiteral("Search"))->toolTip(), QStringLiteral("搜索文章"));
}

TEST_F(CategoryPaneTest, ClickingTheListedNodeAgainDoesNotReload)
{
    int lists = 0;
    QObject::connect(&pane, &CategoryPane::listRequested, &pane, [&] { ++lists; });
    ASSERT_TRUE(NewBoard(QStringLiteral("A"), pane.views()));
    select(QStringLiteral("Board_1"));
    // The second click lands on the node already listed and emits nothing.
    pane.TV1_Click();
    pane.TV1_Click();
    select(QStringLiteral("Tavix_"));
    pane.TV1_Click();
    // One list came from the first click on Board_1 and one from the root.
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(pane.nodeKind(), NodeKind::Tavix);
}

TEST_F(CategoryPaneTest, DialogRefusesEmptyAndDuplicateNamesAndAddsOnEnter)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("Poems"), pane.views()));
    select(QStringLiteral("Tavix_"));
    forgetChanges();
    withDialog(QStringLiteral("AddBoard"), [&](FrmBoard* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加类别"));
        EXPECT_EQ(widget<Button>(d, "CmdClass_0")->caption(), QStringLiteral("添加"));
        // Blank and whitespace input, and "''" once its apostrophes are dropped, count as empty.
        // "Poems" is refused as a duplicate. None of them closes the dialog.
        for (const char* refused : {"", "   ", "''", "Poems"}) {
            type(d, QString::fromLatin1(refused));
            EXPECT_TRUE(d->isVisible()) << refused;
        }
        const auto shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[0].text, QStringLiteral("类别名称不能为空,请重新填写！"));
        EXPECT_EQ(shown[1].text, QStringLiteral("类别名称不能为空,请重新填写！"));
        EXPECT_EQ(shown[2].text, QStringLiteral("类别名称不能为空,请重新填写！"));
        EXPECT_EQ(shown[3].text, QStringLiteral("记录有重复,请重新输入类别名称！"));
        EXPECT_EQ(shown[3].flags, msgbox::Critical);
        // No refused name reached the store.
        EXPECT_FALSE(changed());
        type(d, QStringLiteral("Prose"));
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_TRUE(changed());
    EXPECT_EQ(boards(), 2);
    EXPECT_EQ(CbBoard.count(), 2);
}

TEST_F(CategoryPaneTest, EditDialogStartsWithTheNodeNameSelected)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("Poems"), pane.views()));
    select(QStringLiteral("Board_1"));
    withDialog(QStringLiteral("EditBoard"), [&](FrmBoard* d) {
        // The field holds the bare name without the count and starts fully selected, so typing
        // replaces it.
        EXPECT_EQ(widget<QLineEdit>(d, "Txt_Name")->text(), QStringLiteral("Poems"));
        EXPECT_EQ(widget<QLineEdit>(d, "Txt_Name")->selectedText(), QStringLiteral("Poems"));
        EXPECT_EQ(widget<Button>(d, "CmdClass_0")->caption(), QStringLiteral("修改"));
        type(d, QStringLiteral("Verse"));
    });
    // The renamed row keeps its count of 0.
    EXPECT_EQ(tree()->currentItem()->text(0), QStringLiteral("Verse[0]"));
}

TEST_F(CategoryPaneTest, CancelChangesNothing)
{
    select(QStringLiteral("Tavix_"));
    withDialog(QStringLiteral("AddBoard"), [&](FrmBoard* d) {
        widget<QLineEdit>(d, "Txt_Name")->setText(QStringLiteral("X"));
        // Button 1 cancels even with a name typed in.
        d->CmdClass_Click(1);
    });
    EXPECT_EQ(boards(), 0);
    EXPECT_FALSE(changed());
}

TEST_F(CategoryPaneTest, DeleteAsksFirstWithNoAsTheDefault)
{
    ASSERT_TRUE(NewBoard(QStringLiteral("A"), pane.views()));
    select(QStringLiteral("Board_1"));
    forgetChanges();
    int removed = 0;
    QObject::connect(&pane, &CategoryPane::categoryRemoved, &pane, [&] { ++removed; });

    // The first answer is No, the default button, so nothing may be removed or reported.
    msgbox::setNextAnswer(msgbox::No);
    run(QStringLiteral("DelBoard"));
    auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].flags, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("你确认要删除这个类别吗？\n注意：")));
    EXPECT_EQ(boards(), 1);
    EXPECT_FALSE(changed());

    // After Yes, the row, the tree node and the categoryRemoved signal all follow.
    msgbox::setNextAnswer(msgbox::Yes);
    run(QStringLiteral("DelBoard"));
    EXPECT_EQ(boards(), 0);
    EXPECT_TRUE(changed());
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(nodes::Find(tree(), QStringLiteral("Board_1")), nullptr);
}
