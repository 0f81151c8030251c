// SPDX-License-Identifier: MIT
// Categories through the running main window: toolbar, name dialog, tree, and a restart.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/ContextMenus.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ArticleRecord.h"
#include "articles/FrmContent.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/FrmBoard.h"
#include "categories/MainToolbar.h"
#include "categories/TreeNodes.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Clicks a toolbar button whose command opens the name dialog, and types a name into it.
void nameThroughToolbar(FrmMain* main, const char* key, const QString& name)
{
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        widget<QLineEdit>(dialog, "Txt_Name")->setText(name);
        QTest::keyClick(widget<QLineEdit>(dialog, "Txt_Name"), Qt::Key_Return);
    });
    triggerAction(main, key);
}

void selectNode(FrmMain* main, const QString& name)
{
    for (QTreeWidgetItem* n : nodes::All(widget<QTreeWidget>(main, "TV1")))
        if (nodes::Name(n->text(0)) == name) {
            widget<QTreeWidget>(main, "TV1")->setCurrentItem(n);
            main->categories()->ShowCommand();
            return;
        }
    FAIL() << "no node " << name.toStdString();
}

QStringList treeTexts(FrmMain* main)
{
    QStringList texts;
    for (QTreeWidgetItem* n : nodes::All(widget<QTreeWidget>(main, "TV1")))
        texts << n->text(0);
    return texts;
}

} // namespace

TEST(MainWindowCategories, AddRenameDeleteFromTheToolbarAndSurviveARestart)
{
    DataFolder folder;
    folder.createDataFile();
    shutdown::reset();
    FrmMain* main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    // The toolbar shows the window's own commands, in their order, and no others.
    QList<QAction*> shown;
    for (QAction* a : main->Tb1()->actions())
        if (!a->isSeparator())
            shown << a;
    EXPECT_EQ(shown, main->commands()->actions());
    // At start the root is selected: only "add category" of the category buttons is on.
    EXPECT_FALSE(action(main, "EditBoard")->isEnabled());

    nameThroughToolbar(main, "AddBoard", QStringLiteral("文学"));
    selectNode(main, QStringLiteral("文学"));
    nameThroughToolbar(main, "AddClass", QStringLiteral("诗歌"));
    nameThroughToolbar(main, "AddClass", QStringLiteral("小说"));
    selectNode(main, QStringLiteral("诗歌"));
    nameThroughToolbar(main, "EditClass", QStringLiteral("现代诗"));
    selectNode(main, QStringLiteral("小说"));
    msgbox::setNextAnswer(msgbox::Yes);
    triggerAction(main, "DelClass");
    selectNode(main, QStringLiteral("文学"));
    nameThroughToolbar(main, "EditBoard", QStringLiteral("文学作品"));

    const QStringList expected = {QStringLiteral("Scrivora"), QStringLiteral("文学作品[0]"),
                                  QStringLiteral("现代诗[0]")};
    EXPECT_EQ(treeTexts(main), expected);
    EXPECT_TRUE(Global::DataChanged);

    Global::DataChanged = false;
    delete main;
    shutdown::reset();
    main = StartMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(treeTexts(main), expected);
    delete main;
    msgbox::takeShown();
}

namespace {

// A store with two categories, the first with two sub-categories and articles in every node, and
// the window listing the root.
class RightClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shutdown::reset();
        folder.createDataFile();
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        msgbox::takeShown();
        const CategoryViews views = main->categories()->views();
        ASSERT_TRUE(NewBoard(QStringLiteral("文学"), views));
        ASSERT_TRUE(NewClass(QStringLiteral("1"), QStringLiteral("诗歌"), views));
        ASSERT_TRUE(NewClass(QStringLiteral("1"), QStringLiteral("小说"), views));
        ASSERT_TRUE(NewBoard(QStringLiteral("杂记"), views));
        save(QStringLiteral("文学"), QStringLiteral("诗歌"), QStringLiteral("静夜思"));
        save(QStringLiteral("文学"), QStringLiteral("小说"), QStringLiteral("呐喊"));
        save(QStringLiteral("杂记"), QString(), QStringLiteral("随笔"));
        main->ShowInfo();
    }
    void TearDown() override
    {
        Global::DataChanged = false;
        delete main;
        shutdown::reset();
        EXPECT_EQ(msgbox::pendingAnswers(), 0);
        msgbox::takeShown();
    }
    void save(const QString& board, const QString& cls, const QString& title)
    {
        const QString id = QStringLiteral("2024%1").arg(++serial, 12, 10, QLatin1Char('0'));
        ASSERT_TRUE(SaveArticle(id, board, cls, title, {}, {}, {}, QStringLiteral("正文"), tree(), true));
    }
    QTreeWidget* tree() const { return widget<QTreeWidget>(main, "TV1"); }
    QTreeWidget* list() const { return widget<QTreeWidget>(main, "Lv1"); }
    QTreeWidgetItem* node(const QString& key) const { return nodes::Find(tree(), key); }

    // A click with the given button on an item of a view, as the mouse makes it: the press, then
    // (right button) the context-menu request, then the release.
    static void clickItem(QTreeWidget* view, QTreeWidgetItem* item, Qt::MouseButton button)
    {
        ASSERT_NE(item, nullptr);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mousePress(view->viewport(), button, {}, at);
        if (button == Qt::RightButton) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        }
        QTest::mouseRelease(view->viewport(), button, {}, at);
    }
    // The menu a right-click opened: its captions and enabled states; it is closed again.
    QStringList openedMenu(QMenu* menu)
    {
        QStringList items;
        if (!menu || !menu->isVisible())
            return items;
        for (const QAction* a : menu->actions())
            items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        menu->close();
        return items;
    }
    QStringList listTitles() const
    {
        QStringList titles;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            titles << list()->topLevelItem(i)->text(1);
        titles.sort();
        return titles;
    }
    QMenu* nodeMenu() const { return main->contextMenus()->nodeMenu(); }
    QMenu* rowMenu() const { return main->contextMenus()->rowMenu(); }

    DataFolder folder;
    FrmMain* main = nullptr;
    int serial = 0;
};

// Answers the name dialog that a command opens with `name`.
void answerNameDialog(const QString& name)
{
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        widget<QLineEdit>(dialog, "Txt_Name")->setText(name);
        QTest::keyClick(widget<QLineEdit>(dialog, "Txt_Name"), Qt::Key_Return);
    });
}

QStringList texts(const std::vector<const char*>& list)
{
    QStringList out;
    for (const char* text : list)
        out << QString::fromUtf8(text);
    return out;
}

// One right-click on a node, then one command of its menu.
struct NodeMenuCase
{
    const char* name;
    const char* listed;                 // the node listed before the right-click
    const char* clicked;                // the node right-clicked
    std::vector<const char*> menu;      // the menu's captions, all enabled
    const char* command;                // the menu item run
    const char* answer;                 // typed into the name dialog; empty: Yes to the removal
    std::vector<const char*> titles;    // the list's titles right after the click
    std::vector<const char*> treeAfter; // the tree's captions below the root afterwards
};

class NodeMenuTest : public RightClickTest, public ::testing::WithParamInterface<NodeMenuCase>
{
};

TEST_P(NodeMenuTest, ARightClickedNodeIsListedAndItsMenuCommandsActOnIt)
{
    const NodeMenuCase& c = GetParam();
    clickItem(tree(), node(QLatin1String(c.listed)), Qt::LeftButton);
    clickItem(tree(), node(QLatin1String(c.clicked)), Qt::RightButton);
    // Highlighted, listed and offered the node's commands, as a left click would have.
    EXPECT_EQ(tree()->currentItem(), node(QLatin1String(c.clicked)));
    EXPECT_EQ(listTitles(), texts(c.titles));
    // Every node's menu ends with the import and export commands, after a separator.
    EXPECT_EQ(openedMenu(nodeMenu()), texts(c.menu) + texts({"", "导入 ENEX…", "导入文件夹…", "导出…"}));
    EXPECT_FALSE(main->capture()->PopFile->isVisible());

    if (QString::fromUtf8(c.answer).isEmpty())
        msgbox::setNextAnswer(msgbox::Yes);
    else
        answerNameDialog(QString::fromUtf8(c.answer));
    QAction* command = action(main, c.command);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_EQ(treeTexts(main), QStringList{FrmMain::Caption()} + texts(c.treeAfter));
    // Never the refusal of a command run on a node it was not meant for.
    for (const msgbox::Shown& shown : msgbox::takeShown())
        EXPECT_NE(shown.text, QStringLiteral("找不到当前类别！"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NodeMenuTest,
    ::testing::Values(NodeMenuCase{"RenameCategory",
                                   "Board_4",
                                   "Board_1",
                                   {"添加子类", "修改类别", "删除类别"},
                                   "EditBoard",
                                   "文学作品",
                                   {"呐喊", "静夜思"},
                                   {"文学作品[2]", "诗歌[1]", "小说[1]", "杂记[1]"}},
                      NodeMenuCase{"DeleteCategory",
                                   "Board_1",
                                   "Board_4",
                                   {"添加子类", "修改类别", "删除类别"},
                                   "DelBoard",
                                   "",
                                   {"随笔"},
                                   {"文学[2]", "诗歌[1]", "小说[1]"}},
                      NodeMenuCase{"RenameSubCategory",
                                   "Board_4",
                                   "Class_2",
                                   {"修改子类", "删除子类"},
                                   "EditClass",
                                   "现代诗",
                                   {"静夜思"},
                                   {"文学[2]", "现代诗[1]", "小说[1]", "杂记[1]"}},
                      NodeMenuCase{"DeleteSubCategory",
                                   "Class_2",
                                   "Class_3",
                                   {"修改子类", "删除子类"},
                                   "DelClass",
                                   "",
                                   {"呐喊"},
                                   {"文学[1]", "诗歌[1]", "杂记[1]"}},
                      NodeMenuCase{"AddSubCategory",
                                   "Class_3",
                                   "Board_1",
                                   {"添加子类", "修改类别", "删除类别"},
                                   "AddClass",
                                   "散文",
                                   {"呐喊", "静夜思"},
                                   {"文学[2]", "诗歌[1]", "小说[1]", "散文[0]", "杂记[1]"}},
                      NodeMenuCase{"AddCategory",
                                   "Board_1",
                                   "Tavix_",
                                   {"添加类别"},
                                   "AddBoard",
                                   "历史",
                                   {"呐喊", "随笔", "静夜思"},
                                   {"文学[2]", "诗歌[1]", "小说[1]", "杂记[1]", "历史[0]"}}),
    [](const ::testing::TestParamInfo<NodeMenuCase>& param) { return std::string(param.param.name); });

TEST_F(RightClickTest, TheToolbarFollowsTheHighlightHoweverItMoves)
{
    clickItem(tree(), node(QStringLiteral("Board_1")), Qt::LeftButton);
    EXPECT_TRUE(action(main, "EditBoard")->isEnabled());
    // A middle click and a key that moves the highlight: the commands follow the highlight.
    clickItem(tree(), node(QStringLiteral("Class_2")), Qt::MiddleButton);
    EXPECT_EQ(tree()->currentItem(), node(QStringLiteral("Class_2")));
    EXPECT_FALSE(action(main, "EditBoard")->isEnabled());
    EXPECT_TRUE(action(main, "EditClass")->isEnabled());
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Home);
    EXPECT_EQ(tree()->currentItem(), node(QStringLiteral("Tavix_")));
    EXPECT_FALSE(action(main, "EditClass")->isEnabled());
    EXPECT_TRUE(action(main, "AddBoard")->isEnabled());

    // A right-click beside the nodes offers no menu, and not the tray's either.
    const QPoint below(5, tree()->viewport()->height() - 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, tree()->viewport()->mapToGlobal(below));
    QApplication::sendEvent(tree()->viewport(), &event);
    EXPECT_FALSE(nodeMenu()->isVisible());
    EXPECT_FALSE(main->capture()->PopFile->isVisible());
}

TEST_F(RightClickTest, ARightClickedRowIsOpenedOrDeletedFromItsMenu)
{
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    // Another row was chosen before: the menu's commands act on the row right-clicked.
    clickItem(list(), list()->topLevelItem(0), Qt::LeftButton);
    QTreeWidgetItem* target = list()->topLevelItem(1);
    const QString title = target->text(1);
    clickItem(list(), target, Qt::RightButton);
    EXPECT_EQ(list()->currentItem(), target);
    EXPECT_EQ(openedMenu(rowMenu()),
              QStringList({QStringLiteral("打开文章(&O)"), QStringLiteral("删除文章")}));
    EXPECT_FALSE(main->capture()->PopFile->isVisible());

    main->contextMenus()->OpenCode->trigger();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    EXPECT_EQ(widget<QLineEdit>(main->articles()->form(), "txtTitle")->text(), title);
    main->articles()->CmdBack_Click();

    clickItem(list(), list()->topLevelItem(0), Qt::LeftButton);
    target = list()->topLevelItem(2);
    const QString deleted = target->text(1);
    clickItem(list(), target, Qt::RightButton);
    openedMenu(rowMenu());
    msgbox::setNextAnswer(msgbox::Yes);
    action(main, "DelCode")->trigger();
    msgbox::takeShown();
    QStringList left = {QStringLiteral("呐喊"), QStringLiteral("随笔"), QStringLiteral("静夜思")};
    left.removeOne(deleted);
    EXPECT_EQ(listTitles(), left);
}

} // namespace
