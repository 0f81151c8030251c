// SPDX-License-Identifier: MIT
// Categories through the running main window: toolbar, name dialog, tree, and a restart.
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "categories/CategoryPane.h"
#include "categories/FrmBoard.h"
#include "categories/TreeNodes.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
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
            main->categories->ShowCommand();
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
