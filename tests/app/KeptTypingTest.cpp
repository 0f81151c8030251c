// SPDX-License-Identifier: MIT
// Typing in the article form when the program has to end without asking (the system's request to
// stop, a logout that allows no question): kept in the data file, and back in the form at the
// next start, still unsaved.
#include "../store/StoreFixture.h"
#include "Widgets.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ArticleRecord.h"
#include "articles/FrmContent.h"
#include "articles/capture/CaptureController.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "platform/session/TerminationSignals.h"
#include "platform/ui/MsgBox.h"
#include "store/ArticleStore.h"
#include "store/DraftStore.h"
#include "store/Global.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <csignal>
#include <gtest/gtest.h>

using namespace storetest;

namespace {

class KeptTypingTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        addArticles(QStringLiteral("k"), 2);
        start();
    }
    void TearDown() override
    {
        delete main.data();
        StoreTest::TearDown();
    }
    void start()
    {
        shutdown::reset();
        main = StartMainWindow();
        ASSERT_TRUE(main);
        QCoreApplication::processEvents(); // the kept typing comes back once the start is through
    }
    // The system asks the program to stop; the window ends as the program would.
    void terminate()
    {
        Q_EMIT TerminationSignals::instance().terminationRequested(SIGTERM);
        EndAppWithoutAsking();
        delete main.data();
    }
    FrmContent* form() { return main->articles()->form(); }
    QPlainTextEdit* content() { return widget<QPlainTextEdit>(form(), "txtContent"); }
    QLineEdit* title() { return widget<QLineEdit>(form(), "txtTitle"); }
    void type(const QString& text)
    {
        content()->setFocus();
        content()->moveCursor(QTextCursor::End);
        content()->insertPlainText(text);
    }
    void openFirst()
    {
        auto* list = widget<QTreeWidget>(main, "Lv1");
        list->setCurrentItem(list->topLevelItem(0));
        main->articles()->OpenArticle();
    }

    QPointer<FrmMain> main;
};

TEST_F(KeptTypingTest, AStoredArticlesTypingComesBackUnsavedAndTheStoredTextStaysAsItWas)
{
    openFirst();
    const QString id = form()->editedId();
    const QString stored = content()->toPlainText();
    type(QStringLiteral("末尾的新字"));
    const QString typed = content()->toPlainText();
    msgbox::takeShown();

    terminate();
    EXPECT_TRUE(msgbox::takeShown().isEmpty()); // nothing was asked
    EXPECT_TRUE(shutdown::hasRun());
    EXPECT_EQ(ArticleStore::load(id)->content, stored);
    ASSERT_TRUE(DraftStore::kept());

    start();
    const auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("没有保存"))) << shown[0].text.toStdString();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    EXPECT_EQ(form()->editedId(), id);
    EXPECT_FALSE(form()->editing()->isNew);
    EXPECT_EQ(content()->toPlainText(), typed);
    EXPECT_TRUE(form()->hasUnsavedChanges());
    // The form holds it now; the kept copy is gone, so it is not offered twice.
    EXPECT_FALSE(DraftStore::kept());
}

TEST_F(KeptTypingTest, ANewArticleOrOneDeletedSinceComesBackAsANewArticle)
{
    for (const bool deleteItFirst : {false, true}) {
        SCOPED_TRACE(deleteItFirst ? "stored article deleted meanwhile" : "new article");
        QString id;
        if (deleteItFirst) {
            openFirst();
            id = form()->editedId();
        } else {
            main->articles()->AddCode();
            id = form()->editedId();
            title()->setText(QStringLiteral("草稿"));
        }
        type(QStringLiteral("写了一半"));
        const QString typed = content()->toPlainText();
        terminate();
        if (deleteItFirst) {
            ASSERT_TRUE(DeleteArticle(id, nullptr, nullptr));
        }

        start();
        msgbox::takeShown();
        ASSERT_TRUE(main->articles()->isPanelOpen());
        EXPECT_TRUE(form()->editing()->isNew);
        EXPECT_EQ(form()->editedId() == id, !deleteItFirst);
        EXPECT_EQ(content()->toPlainText(), typed);
        EXPECT_TRUE(form()->hasUnsavedChanges());
        // Let go, as the user may: the next start opens nothing.
        msgbox::setNextAnswer(msgbox::No);
        main->articles()->CmdBack_Click();
        msgbox::takeShown();
        delete main.data();
        start();
        EXPECT_FALSE(main->articles()->isPanelOpen());
    }
}

TEST_F(KeptTypingTest, HandOversWaitingBehindTheFormAreKeptAndWaitAgainAfterTheNextStart)
{
    openFirst();
    type(QStringLiteral("未保存"));
    CaptureController& capture = main->capture()->capture();
    for (const QString& text : {QStringLiteral("第一篇"), QStringLiteral("第二篇")}) {
        QApplication::clipboard()->setText(HandOverMarkerText() + text);
        capture.GetAd_Timer();
    }
    msgbox::takeShown();
    ASSERT_EQ(capture.pendingCount(), 2);

    terminate();
    start();
    msgbox::takeShown();
    // The typing is back in the form, and the two hand-overs wait in their order.
    CaptureController& again = main->capture()->capture();
    EXPECT_EQ(again.pendingPayloads(), QStringList({QStringLiteral("第一篇"), QStringLiteral("第二篇")}));
    EXPECT_TRUE(form()->hasUnsavedChanges());

    // Once the typing is let go and a category chosen, the first of them opens.
    msgbox::setNextAnswer(msgbox::No);
    main->articles()->CmdBack_Click();
    msgbox::takeShown();
    ASSERT_TRUE(NewBoard(QStringLiteral("收录"), main->categories()->views()));
    auto* tree = widget<QTreeWidget>(main, "TV1");
    tree->setCurrentItem(nodes::Find(tree, QStringLiteral("Board_1")));
    main->categories()->TV1_Click();
    main->categories()->ShowCommand();
    again.GetAd_Timer();
    ASSERT_TRUE(main->articles()->isPanelOpen());
    EXPECT_TRUE(content()->toPlainText().contains(QStringLiteral("第一篇")));
    EXPECT_EQ(again.pendingCount(), 1);

    // Taken back at the start, they are not queued a second time by a later start.
    delete main.data();
    start();
    EXPECT_EQ(main->capture()->capture().pendingCount(), 0);
}

TEST_F(KeptTypingTest, NothingTypedKeepsNothing)
{
    openFirst();
    terminate();
    EXPECT_FALSE(DraftStore::kept());
    start();
    EXPECT_FALSE(main->articles()->isPanelOpen());
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

} // namespace
