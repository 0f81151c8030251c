// SPDX-License-Identifier: MIT
// The main window's arrangement: the figures in twips, and the window that follows them.
#include "app/mainwindow/MainLayout.h"
#include "DataFolder.h"
#include "Widgets.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainArea.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ContentLayout.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "categories/CategoryPane.h"
#include "categories/MainToolbar.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/Global.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace mainlayout;

namespace {

struct PanesCase
{
    const char* name;
    Frame frame;
    int treeWidth;
    QRect PicTree, TV1, Pic_SizeWE, rightPane;
};

} // namespace

TEST(MainLayout, PanesAfterAResize)
{
    const PanesCase cases[] = {
        {"smallest window, tree shown",
         {11250, 8280, 600, 330, true},
         3000,
         {20, 650, 3000, 330},
         {20, 960, 3000, 7260},
         {3020, 650, 50, 7570},
         {3070, 650, 8100, 7570}},
        {"smallest window, tree hidden: the right pane starts at the left edge",
         {11250, 8280, 600, 330, false},
         3000,
         {20, 650, 3000, 330},
         {20, 960, 3000, 7260},
         {3020, 650, 50, 7570},
         {0, 650, 11170, 7570}},
        {"large window, wide tree",
         {21000, 13000, 900, 330, true},
         6000,
         {20, 950, 6000, 330},
         {20, 1260, 6000, 11680},
         {6020, 950, 50, 11990},
         {6070, 950, 14850, 11990}},
        {"a tree too wide for the window gives way to the right pane",
         {11250, 8280, 600, 330, true},
         6000,
         {20, 650, 3110, 330},
         {20, 960, 3110, 7260},
         {3130, 650, 50, 7570},
         {3180, 650, 7990, 7570}},
        {"a tree narrower than the splitter may go keeps that width",
         {11250, 8280, 600, 330, true},
         100,
         {20, 650, 2360, 330},
         {20, 960, 2360, 7260},
         {2380, 650, 50, 7570},
         {2430, 650, 8740, 7570}},
    };
    for (const PanesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Panes p = ArrangeOnResize(c.frame, c.treeWidth);
        EXPECT_EQ(p.PicTree, c.PicTree);
        EXPECT_EQ(p.TV1, c.TV1);
        // The tree overlaps its header bar by 20 twips.
        EXPECT_EQ(p.TV1.top(), p.PicTree.top() + p.PicTree.height() - 20);
        EXPECT_EQ(p.Pic_SizeWE, c.Pic_SizeWE);
        EXPECT_EQ(p.rightPane, c.rightPane);
        // 80 twips between the right pane and the inner right edge.
        EXPECT_EQ(c.frame.width - (p.rightPane.left() + p.rightPane.width()), 80);
    }
}

TEST(MainLayout, PanesAfterASplitterDrag)
{
    const Frame frame{21000, 13000, 900, 330, true};
    const Panes p = ArrangeAfterDrag(frame, 5000);
    // The tree ends 50 twips left of the splitter, the right pane starts 20 right of it.
    EXPECT_EQ(p.PicTree, QRect(20, 950, 4930, 330));
    EXPECT_EQ(p.TV1.left() + p.TV1.width(), 4950);
    EXPECT_EQ(p.Pic_SizeWE, QRect(5000, 950, 50, p.TV1.height() + 20));
    EXPECT_EQ(p.rightPane, QRect(5070, 950, 15850, 11990));
    EXPECT_EQ(TreeWidthForSplitter(5000), 4930);
}

TEST(MainLayout, SplitterKeepsItsDistanceFromBothEdges)
{
    struct Case
    {
        int cursorX, windowLeft, windowWidth;
        std::optional<int> left;
    };
    const Case cases[] = {
        {4001, 1500, 21000, 2431},          // 2501 twips from the left edge: moves
        {4000, 1500, 21000, std::nullopt},  // 2500: stays
        {2000, 1500, 21000, std::nullopt},  // close to the left edge
        {14499, 1500, 21000, 12929},        // 8001 from the right edge: moves
        {14500, 1500, 21000, std::nullopt}, // 8000 from the right edge: stays
        {22000, 1500, 21000, std::nullopt}, // beyond the window
        {3000, 0, 11250, 2930},             // the smallest window leaves a narrow band
        {3250, 0, 11250, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorX);
        EXPECT_EQ(SplitterLeftForCursor(c.cursorX, c.windowLeft, c.windowWidth), c.left);
    }
}

TEST(MainLayout, ArticlePanelFields)
{
    contentlayout::Frame frame;
    frame.width = 12000;
    frame.height = 9000;
    frame.captionHeight = 300;
    frame.rowHeight = 330;
    frame.pageBarHeight = 600;
    frame.dateWidth = 2000;
    frame.dateLabelWidth = 600;
    for (const bool shown : {true, false}) {
        for (const int inset : {contentlayout::InsetAfterResize, contentlayout::InsetAfterDrag}) {
            SCOPED_TRACE(testing::Message() << "tree shown " << shown << ", inset " << inset);
            frame.treeShown = shown;
            frame.inset = inset;
            const contentlayout::Fields f = contentlayout::Arrange(frame);
            auto right = [](const QRect& r) { return r.left() + r.width(); };
            EXPECT_EQ(f.txtContent.width(), frame.width - inset);
            // The page bar: 15 twips under the text, aligned with it, 20 wider, at the foot.
            EXPECT_EQ(f.FrmPage.top(), f.txtContent.top() + f.txtContent.height() + 15);
            EXPECT_EQ(f.FrmPage.left(), f.txtContent.left());
            EXPECT_EQ(f.FrmPage.width(), f.txtContent.width() + 20);
            EXPECT_EQ(f.FrmPage.top() + f.FrmPage.height(), frame.height);
            // The date 100 twips (90 with the pane hidden) from the right edge, its label left of it
            // with the pair 150 from the edge.
            EXPECT_EQ(frame.width - right(f.LbDateAndTime), shown ? 100 : 90);
            EXPECT_EQ(frame.width - (f.LbDate.left() + f.LbDate.width() + f.LbDateAndTime.width()), 150);
            EXPECT_LT(right(f.LbDate), f.LbDateAndTime.left());
            // Title and author boxes of equal width, the author label 195 right of the title box.
            EXPECT_EQ(f.txtTitle.width(), f.TxtAuthor.width());
            EXPECT_EQ(f.labAuthor.left(), right(f.txtTitle) + 195);
            // Source and collector reach the text's right edge; so does the author box, but for the
            // odd twip that does not halve.
            EXPECT_EQ(right(f.TxtCollection), right(f.txtContent));
            EXPECT_NEAR(right(f.TxtAuthor), right(f.txtContent), 1);
            EXPECT_EQ(right(f.TxtDerivation), right(f.txtTitle));
            // The command column stands right of the text and inside the panel.
            EXPECT_GT(f.FrmInfo.left(), right(f.txtContent));
            EXPECT_LE(right(f.FrmInfo), frame.width);
            EXPECT_LT(right(f.CbClass), f.LbDate.left());
        }
    }
}

TEST(MainLayout, MinimumSize)
{
    EXPECT_EQ(AtLeastMinimum(QSize(5000, 20000)), QSize(11250, 20000));
    EXPECT_EQ(AtLeastMinimum(QSize(15000, 3000)), QSize(15000, 8280));
    EXPECT_EQ(AtLeastMinimum(QSize(15000, 9000)), QSize(15000, 9000));
    // 15 twips to a logical pixel, at any device pixel ratio: Qt's logical pixels carry it.
    EXPECT_EQ(FrmMain::minimumWindowSize(), QSize(750, 552));
    EXPECT_EQ(ToPixels(QRect(3020, 650, 50, 7570)), QRect(201, 43, 4, 505));
    // Neighbours in twips stay neighbours in pixels.
    const QRect a = ToPixels(QRect(20, 0, 3007, 10));
    const QRect b = ToPixels(QRect(3027, 0, 50, 10));
    EXPECT_EQ(a.left() + a.width(), b.left());
}

namespace {

class MainWindowLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shutdown::reset();
        folder.createDataFile();
        writeIni(QStringLiteral("WindowStyle"), QStringLiteral("0"));
        start();
    }
    void TearDown() override
    {
        delete main;
        shutdown::reset();
        msgbox::takeShown();
    }
    void start()
    {
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        main->resize(900, 650);
        QApplication::processEvents();
    }
    void restart()
    {
        delete main;
        shutdown::reset();
        start();
    }
    QString readIni(const QString& key)
    {
        return Global::Lib().ReadIni(QStringLiteral("Config"), key,
                                     folder.file(QStringLiteral("Config.ini")));
    }
    void writeIni(const QString& key, const QString& value)
    {
        Global::Lib().WriteIni(QStringLiteral("Config"), key, value,
                               folder.file(QStringLiteral("Config.ini")));
    }
    Panes expected()
    {
        Frame f;
        const int toolbar = main->Tb1()->height();
        f.width = units::pxToTwips(main->area()->width());
        f.height = units::pxToTwips(main->area()->height() + toolbar);
        f.toolbarHeight = units::pxToTwips(toolbar);
        f.headerHeight = units::pxToTwips(main->categories()->headerHeight());
        f.treeShown = main->treeShown();
        return ArrangeOnResize(f, main->area()->treeWidth());
    }
    QRect inArea(const QRect& twips) { return ToPixels(twips).translated(0, -main->Tb1()->height()); }
    // The mouse as the splitter sees it: pressed on it, moved to a screen position, released.
    void drag(int toScreenX)
    {
        SplitterBar* bar = main->area()->Pic_SizeWE();
        const QPointF local(2, 10);
        const QPointF from = bar->mapToGlobal(local);
        const QPointF to(toScreenX, from.y());
        QMouseEvent press(QEvent::MouseButtonPress, local, from, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &press);
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(to), to, Qt::LeftButton, {}, {});
        QApplication::sendEvent(bar, &release);
    }

    DataFolder folder;
    FrmMain* main = nullptr;
};

} // namespace

TEST_F(MainWindowLayoutTest, PanesStandWhereTheLayoutPutsThemAtAnyScale)
{
    const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    EXPECT_DOUBLE_EQ(main->devicePixelRatio(), ratio);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        if (main->treeShown() != shown)
            main->TreeShow();
        const Panes p = expected();
        EXPECT_EQ(main->categories()->isVisible(), shown);
        EXPECT_EQ(main->area()->Pic_SizeWE()->isVisible(), shown);
        if (shown) {
            EXPECT_EQ(main->categories()->geometry(), inArea(p.PicTree.united(p.TV1)));
            EXPECT_EQ(main->area()->Pic_SizeWE()->geometry(), inArea(p.Pic_SizeWE));
        }
        EXPECT_EQ(main->articles()->geometry(), inArea(p.rightPane));
        // The page bar lies under the list, narrower by the command column.
        const QRect bar = main->articles()->pageBar()->geometry();
        EXPECT_EQ(bar.left(), units::twipsToPx(contentlayout::TextLeft));
        EXPECT_EQ(bar.bottom(), main->articles()->height() - 1);
        EXPECT_LT(widget<QTreeWidget>(main, "Lv1")->geometry().bottom(), bar.top());
    }
    // The window draws at the screen's density: its picture has ratio × its logical size.
    const QPixmap picture = main->grab();
    EXPECT_EQ(picture.size(), main->size() * ratio);
}

TEST_F(MainWindowLayoutTest, SplitterMovesOnlyWithinItsBounds)
{
    const int before = main->area()->treeWidth();
    const QRect outer = main->frameGeometry();
    const int paneBefore = main->articles()->x();
    // Closer than 2500 twips to the left edge, and closer than 8000 to the right edge: nothing moves.
    for (const int x : {outer.x() + units::twipsToPx(2400), outer.right() - units::twipsToPx(7900)}) {
        SCOPED_TRACE(x);
        drag(x);
        EXPECT_EQ(main->area()->treeWidth(), before);
        EXPECT_EQ(main->articles()->x(), paneBefore);
    }
    // Within the bounds the tree takes the new width and the right pane starts after the splitter.
    const int x = outer.x() + 300;
    drag(x);
    const int left = units::pxToTwips(x - outer.x()) - 70;
    EXPECT_EQ(main->area()->Pic_SizeWE()->x(), units::twipsToPx(left));
    EXPECT_EQ(main->area()->treeWidth(), left - 70);
    EXPECT_EQ(main->articles()->x(), units::twipsToPx(left + 50 + 20));
    EXPECT_EQ(main->articles()->x() + main->articles()->width(),
              main->area()->width() - units::twipsToPx(80));
    // The panel's text is 1200 twips (80 pixels) narrower than the panel after a drag, 1230 after a
    // resize.
    auto* text = widget<QPlainTextEdit>(main, "txtContent");
    EXPECT_EQ(text->width(), main->articles()->form()->width() - 80);
    // A later resize keeps the tree's new width.
    main->resize(main->width() + 40, main->height());
    QApplication::processEvents();
    EXPECT_EQ(main->area()->treeWidth(), left - 70);
    EXPECT_EQ(main->categories()->width(), ToPixels(QRect(20, 0, left - 70, 1)).width());
    EXPECT_EQ(text->width(), main->articles()->form()->width() - 82);
}

TEST_F(MainWindowLayoutTest, HiddenPaneSurvivesARestart)
{
    ASSERT_TRUE(main->treeShown());
    main->TreeShow();
    EXPECT_EQ(readIni(QStringLiteral("TypeTree")), QStringLiteral("False"));
    EXPECT_EQ(main->articles()->x(), 0);
    restart();
    EXPECT_FALSE(main->treeShown());
    EXPECT_FALSE(main->categories()->isVisible());
    EXPECT_EQ(main->articles()->x(), 0);
    main->TreeShow();
    restart();
    EXPECT_TRUE(main->categories()->isVisible());
}

TEST_F(MainWindowLayoutTest, WindowStyleWrittenOnEveryResize)
{
    main->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isMaximized(); }));
    QApplication::processEvents();
    EXPECT_EQ(readIni(QStringLiteral("WindowStyle")), QStringLiteral("2"));
    EXPECT_EQ(main->windowStyle(), 2);
    main->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !main->isMaximized(); }));
    main->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(readIni(QStringLiteral("WindowStyle")), QStringLiteral("0"));
    EXPECT_EQ(main->windowStyle(), 0);
    // No smaller than the minimum, whoever asks.
    main->resize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(main->size(), FrmMain::minimumWindowSize());
}

TEST_F(MainWindowLayoutTest, NoLabelShowsAnAccessKeyMarkerAsText)
{
    // A label draws "&" as text unless it is the access key of a buddy; buttons, menus and group
    // boxes underline the key themselves.
    main->AddCode();
    for (const QLabel* label : main->findChildren<QLabel*>()) {
        const QString text = QString(label->text()).remove(QStringLiteral("&&"));
        if (text.contains(u'&')) {
            EXPECT_NE(label->buddy(), nullptr)
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        }
    }
}
