// SPDX-License-Identifier: MIT
// The main window's menus, view modes, tooltips and first-start hint, through the running window.
#include "../store/StoreFixture.h"
#include "Widgets.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/FrmAd.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/HelpCommands.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "articles/ArticlePane.h"
#include "articles/ListLook.h"
#include "articles/capture/CaptureController.h"
#include "categories/CategoryPane.h"
#include "categories/FrmBoard.h"
#include "categories/MainToolbar.h"
#include "lib/ScrivletLib.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellOpen.h"
#include "store/Global.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QWindowStateChangeEvent>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace storetest;

namespace {

// Drives the running main window through its menus, view toggles, balloon tooltips and the
// empty-store hint, and checks what each command leaves behind. The fixture installs the library,
// clears the dialog, shell-open and shutdown seams, then starts the window, so every test begins
// from a freshly started window over the store folder. Tests trigger actions by object name and
// read back the effects: the recorded shell opens, the queued message boxes, the last file or
// colour request, and the Config.ini keys read through the library. `restart()` deletes the window
// and starts a new one over the same folder, which is how stored state is checked to come back.
// TearDown deletes the window before releasing the library it was built on.
class MainMenusTest : public StoreTest
{
protected:
    // The base fixture runs first so the store folder exists before anything reads it. The three
    // resets clear what an earlier test left in the dialog answers, the recorded shell opens and
    // the shutdown state.
    void SetUp() override
    {
        StoreTest::SetUp();
        // The library linked into this test, so that its dialogs take the answers prepared here.
        Global::SetLib(std::unique_ptr<_Scrivlet>(CreateScrivlet()));
        dialogs::resetSeam();
        shellopen::takeOpened();
        shutdown::reset();
        // The window starts last, after the library and seams are in place, so its start sees only
        // this test's setup.
        start();
    }
    // Reverse of SetUp: the window goes before the library it used, and the base fixture's
    // teardown comes last.
    void TearDown() override
    {
        delete main;
        Global::ReleaseLib();
        dialogs::resetSeam();
        StoreTest::TearDown();
    }
    // `ASSERT_NE` in a void helper only returns from the helper; the calling test goes on with a
    // null `main`.
    void start()
    {
        main = StartMainWindow();
        ASSERT_NE(main, nullptr);
        // Drops any boxes shown while the window started, so each test counts only the boxes its
        // own commands show.
        msgbox::takeShown();
    }
    // Clears the shutdown state the deleted window left, as SetUp does, before the next start over
    // the same folder.
    void restart()
    {
        delete main;
        shutdown::reset();
        start();
    }

    // Finds the action anywhere under the main window by its object name; a miss is reported with
    // the name rather than stopping the test.
    QAction* command(const char* name) const
    {
        auto* action = main->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    QTreeWidget* lv1() const { return widget<QTreeWidget>(main, "Lv1"); }
    // Reads a key of the Config section straight from the test folder's Config.ini; the tests
    // compare an unwritten key with an empty QString.
    QString ini(const char* key) const
    {
        return Global::Lib().ReadIni(QStringLiteral("Config"), QLatin1String(key),
                                     folder.file(QStringLiteral("Config.ini")));
    }
    // Replaces the whole file, so keys written earlier are gone; the given lines should end in
    // CRLF like the header put before them.
    void writeIni(const QByteArray& text) const
    {
        writeFile(folder.file(QStringLiteral("Config.ini")), "[Config]\r\n" + text);
    }

    // Owned by the fixture: made by `start()`, deleted by `restart()` and TearDown.
    FrmMain* main = nullptr;
};

// Names and captions of a menu's items in order; "-" stands for a separator.
QStringList items(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u' ' + a->text());
    return out;
}

TEST_F(MainMenusTest, MenusHoldTheirItemsInOrderWithTheirCaptions)
{
    QStringList bar;
    // Each menu-bar action is taken to carry a menu; the entry is the menu's object name, not the
    // action's.
    for (const QAction* a : main->menuBar()->actions())
        bar << a->menu()->objectName() + u' ' + a->text();
    EXPECT_EQ(bar, QStringList({QStringLiteral("MenuElse 其他(&E)"), QStringLiteral("Help 帮助(&H)")}));

    const auto* other = main->menuBar()->findChild<QMenu*>(QStringLiteral("MenuElse"));
    ASSERT_TRUE(other);
    EXPECT_EQ(items(other),
              QStringList({QStringLiteral("LvPic 设置列表背景图"), QStringLiteral("LvBgColor 设置列表背景色"),
                           QStringLiteral("ShowHideGd 显示/隐藏网格线"),
                           QStringLiteral("ShowHideTree 显示/隐藏类别目录"), QStringLiteral(" 数据库(&D)")}));
    // The database submenu is looked up under the "other" menu that holds it.
    const auto* db = other->findChild<QMenu*>(QStringLiteral("DB"));
    ASSERT_TRUE(db);
    EXPECT_EQ(items(db),
              QStringList({QStringLiteral("Backup 备份数据库(&B)"), QStringLiteral("Resu 恢复数据库(&R)"),
                           QStringLiteral("Compress 压缩数据库(&C)"), QStringLiteral("-"),
                           QStringLiteral("ImportEnex 导入 ENEX…"),
                           QStringLiteral("ImportFolder 导入文件夹…"), QStringLiteral("Export 导出…")}));

    const auto* help = main->menuBar()->findChild<QMenu*>(QStringLiteral("Help"));
    ASSERT_TRUE(help);
    EXPECT_EQ(items(help),
              QStringList({QStringLiteral("MenHelp 帮助(&H)"), QStringLiteral("HomePage 主页(&W)"),
                           QStringLiteral("Bbs 论坛(&B)"), QStringLiteral("Idea 意见反馈(&R)"),
                           QStringLiteral("OnlineUpdate 在线更新(&U)"), QStringLiteral("-"),
                           QStringLiteral("About 关于(&A)")}));

    // The tray menu belongs to the capture controller rather than the menu bar; its separators
    // show as "-".
    EXPECT_EQ(items(main->capture()->PopFile),
              QStringList({QStringLiteral("ShowFrm 隐藏窗口(&O)"), QStringLiteral("-"),
                           QStringLiteral("Suspend 悬浮窗(&Z)"), QStringLiteral("Cut 监视剪切板(&M)"),
                           QStringLiteral("NewC 新建文章(&N)"), QStringLiteral("Affix 粘贴文章(&P)"),
                           QStringLiteral("-"), QStringLiteral("MenAbout 关于(&A)"), QStringLiteral("-"),
                           QStringLiteral("Quit 退出(&X)")}));
}

// Each web item is triggered twice: once where the open succeeds and no box may appear, and once
// with the open made to fail, where exactly one box must name the address.
TEST_F(MainMenusTest, WebItemsOpenTheProjectPagesAndSayWhereToGoWhenNoBrowserOpens)
{
    const struct
    {
        const char* item;
        const char* address;
    } cases[] = {
        {"HomePage", "https://github.com/scrivora/scrivora"},
        {"Bbs", "https://github.com/scrivora/scrivora/discussions"},
        {"Idea", "https://github.com/scrivora/scrivora/issues"},
        {"OnlineUpdate", "https://github.com/scrivora/scrivora/releases"},
    };
    for (const auto& c : cases) {
        command(c.item)->trigger();
        EXPECT_EQ(shellopen::takeOpened(), QStringList{QLatin1String(c.address)}) << c.item;
        EXPECT_TRUE(msgbox::takeShown().isEmpty()) << c.item;

        shellopen::failNext();
        command(c.item)->trigger();
        // Discards the record of the failed attempt so the next item's first check sees only its
        // own open.
        shellopen::takeOpened();
        const auto shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1) << c.item;
        EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.address))) << shown[0].text.toStdString();
    }
}

TEST_F(MainMenusTest, HelpOpensTheGuideBesideTheProgramOrShowsItInAWindowOfItsOwn)
{
    // The guide's path is taken from the same function the Help item uses, so the check and the
    // command agree on the file.
    const QString guide = HelpCommands::HelpFile();
    ASSERT_TRUE(QFile::exists(guide)) << guide.toStdString();
    // Every picture the guide shows is there.
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("添加类别")));
    int pictures = 0;
    // Captures the src attribute of each img tag; each path is resolved against the guide's own
    // folder.
    for (const auto& m : QRegularExpression(QStringLiteral("<img[^>]*src=\"([^\"]+)\"")).globalMatch(html)) {
        ++pictures;
        EXPECT_TRUE(QFile::exists(QFileInfo(guide).dir().filePath(m.captured(1))))
            << m.captured(1).toStdString();
    }
    // A lower bound, so the loop above is known to have checked the pictures and not just matched
    // none.
    EXPECT_GE(pictures, 6);

    command("MenHelp")->trigger();
    EXPECT_EQ(shellopen::takeOpened(), QStringList{guide});

    // Without a browser the guide still opens, inside the program.
    shellopen::failNext();
    command("MenHelp")->trigger();
    shellopen::takeOpened();
    // If `menus()` returns null the viewer stays null and the assertion below stops the test.
    QTextBrowser* viewer =
        main->menus() ? main->findChild<QTextBrowser*>(QStringLiteral("HelpViewer")) : nullptr;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The viewer loads the same file the shell would have opened, not a copy.
    EXPECT_EQ(viewer->source().toLocalFile(), guide);
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("添加类别")));
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

// The menu item, the tray item and the toolbar button must all show the same box; the first box's
// text is checked for its parts and the other two must equal it.
TEST_F(MainMenusTest, AboutFromMenuTrayMenuAndToolbarNamesProductVersionLicenceAndLibraries)
{
    command("About")->trigger();
    command("MenAbout")->trigger();
    main->commands()->action(QStringLiteral("TbAbout"))->trigger();
    const auto shown = msgbox::takeShown();
    ASSERT_EQ(shown.size(), 3);
    const QString text = shown[0].text;
    // Only the version prefix is fixed; the Qt and SQLite versions come from the libraries loaded
    // at run time, and the data folder is named with native separators.
    const QStringList parts = {QStringLiteral("Scrivora"),
                               QStringLiteral("版本 0."),
                               QStringLiteral("MIT"),
                               QStringLiteral("Qt 版本：") + QString::fromLatin1(qVersion()),
                               QStringLiteral("SQLite 版本：") + QString::fromLatin1(sqlite3_libversion()),
                               QDir::toNativeSeparators(folder.path())};
    for (const QString& part : parts)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " not in " << text.toStdString();
    EXPECT_EQ(shown[0].title, FrmMain::Caption());
    EXPECT_EQ(shown[1].text, text);
    EXPECT_EQ(shown[2].text, text);
}

// Each toggle flips three things together: what the list or pane shows, the item's check mark, and
// a True/False key in Config.ini.
TEST_F(MainMenusTest, GridLinesAndTreeToggleTheirStateCheckMarkAndKey)
{
    QAction* grid = command("ShowHideGd");
    EXPECT_TRUE(grid->isChecked());
    grid->trigger();
    EXPECT_FALSE(GridLines(lv1()));
    EXPECT_FALSE(grid->isChecked());
    EXPECT_EQ(ini("GridLines"), QStringLiteral("False"));
    grid->trigger();
    EXPECT_TRUE(GridLines(lv1()));
    EXPECT_TRUE(grid->isChecked());
    EXPECT_EQ(ini("GridLines"), QStringLiteral("True"));

    QAction* tree = command("ShowHideTree");
    EXPECT_TRUE(tree->isChecked());
    tree->trigger();
    EXPECT_FALSE(main->categories()->isVisible());
    EXPECT_FALSE(tree->isChecked());
    EXPECT_EQ(ini("TypeTree"), QStringLiteral("False"));
    // The menu always brings a hidden pane back.
    tree->trigger();
    EXPECT_TRUE(main->categories()->isVisible());
    EXPECT_TRUE(tree->isChecked());
    EXPECT_EQ(ini("TypeTree"), QStringLiteral("True"));

    // The close picture hides the pane; the menu's check mark follows.
    QTest::mouseClick(widget<QLabel>(main, "ImgCloseTree"), Qt::LeftButton);
    EXPECT_FALSE(main->categories()->isVisible());
    EXPECT_FALSE(tree->isChecked());
    EXPECT_EQ(ini("TypeTree"), QStringLiteral("False"));
    tree->trigger();
    EXPECT_TRUE(main->categories()->isVisible());
}

// Cancelling the colour dialog writes no key. A chosen colour is stored as one decimal number with
// blue highest: 0xF0×65536 + 0xA0×256 + 0x7D = 15728640 + 40960 + 125 = 15769725.
TEST_F(MainMenusTest, BackgroundColourIsAskedAppliedAndWrittenAsDecimalDigits)
{
    QAction* colour = command("LvBgColor");
    dialogs::setNextColorCancel();
    colour->trigger();
    EXPECT_EQ(ini("BgColor"), QString());

    dialogs::setNextColor(QColor(0x7D, 0xA0, 0xF0));
    colour->trigger();
    // The dialog is asked for with the main window as its owner.
    EXPECT_EQ(dialogs::lastColorRequest()->owner, main);
    EXPECT_EQ(ini("BgColor"), QStringLiteral("15769725")); // &HF0A07D
    // The colour is applied to the list's Base role, the role that fills its background.
    EXPECT_EQ(lv1()->palette().color(QPalette::Base), QColor(0x7D, 0xA0, 0xF0));
}

TEST_F(MainMenusTest, BackgroundPictureIsWrittenOnlyWhenItLoadsAndABadOneLeavesNoPicture)
{
    QAction* picture = command("LvPic");
    const QString good = folder.file(QStringLiteral("paper.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(good, "JPEG"));

    // A cancelled file dialog still records its request, so its flags, title, owner and filters
    // can be checked while nothing is written.
    dialogs::setNextFileCancel();
    picture->trigger();
    const auto request = dialogs::lastFileRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->flags, 4100);
    EXPECT_EQ(request->title, QStringLiteral("选择图片"));
    EXPECT_EQ(request->owner, main);
    // Every picture the list can show, each pattern a real "*." pattern.
    ASSERT_EQ(request->filters.size(), 1);
    const QString filter = request->filters.value(0);
    EXPECT_TRUE(filter.startsWith(QStringLiteral("图片文件 ("))) << filter.toStdString();
    // Takes the text after the first "(", drops the closing ")", and splits at spaces: "图片文件
    // (*.jpg *.png)" gives "*.jpg" and "*.png".
    const QStringList patterns = filter.section(u'(', 1).chopped(1).split(u' ');
    for (const char* wanted : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.gif", "*.JPG", "*.PNG"})
        EXPECT_TRUE(patterns.contains(QLatin1String(wanted))) << wanted;
    for (const QString& p : patterns)
        EXPECT_TRUE(p.startsWith(QStringLiteral("*."))) << p.toStdString();
    EXPECT_EQ(ini("BgPic"), QString());

    // The list's own base colour, before any colour has been chosen in this test.
    const QColor own = lv1()->palette().color(QPalette::Base);
    const QString broken = folder.file(QStringLiteral("broken.jpg"));
    writeFile(broken, "not a picture");
    // A picture that cannot be read leaves the list without one, in its own colour or the chosen one.
    for (const QColor& colour : {own, QColor(0x10, 0x20, 0x30)}) {
        if (colour != own) {
            dialogs::setNextColor(colour);
            command("LvBgColor")->trigger();
        }
        dialogs::setNextFileName(good);
        picture->trigger();
        EXPECT_TRUE(HasListPicture(lv1()));
        EXPECT_EQ(ini("BgPic"), good);

        dialogs::setNextFileName(broken);
        picture->trigger();
        EXPECT_FALSE(HasListPicture(lv1()));
        // After the failed load the base colour is the one current in this round.
        EXPECT_EQ(lv1()->palette().color(QPalette::Base), colour);
        EXPECT_EQ(ini("BgPic"), QString());
        // The failed load shows one box naming the file it could not read.
        const auto shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(broken));
    }
    // A colour chosen while a picture shows stays behind the picture.
    dialogs::setNextFileName(good);
    picture->trigger();
    dialogs::setNextColor(QColor(0x40, 0x50, 0x60));
    command("LvBgColor")->trigger();
    // Choosing a colour does not remove the picture already shown.
    EXPECT_TRUE(HasListPicture(lv1()));

    // A name that came back but no longer exists changes nothing.
    dialogs::setNextFileName(good);
    picture->trigger();
    dialogs::setNextFileName(folder.file(QStringLiteral("gone.jpg")));
    // This file was never created, so the dialog's answer names nothing on disk.
    picture->trigger();
    EXPECT_TRUE(HasListPicture(lv1()));
    EXPECT_EQ(ini("BgPic"), good);
}

TEST_F(MainMenusTest, FloatingWindowAndClipboardWatchWriteTheirKeys)
{
    // Checking the item creates the floating window and writes the key; unchecking destroys the
    // window, so the controller then returns null.
    QAction* suspend = command("Suspend");
    suspend->trigger();
    EXPECT_TRUE(suspend->isChecked());
    EXPECT_EQ(ini("SuSpend"), QStringLiteral("True"));
    FrmAd* ad = main->capture()->floatingWindow();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->isVisible());
    EXPECT_TRUE(ad->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Opacity is set as 180 out of 255 and compared as a fraction within 0.01.
    EXPECT_NEAR(ad->windowOpacity(), 180 / 255.0, 0.01);
    suspend->trigger();
    EXPECT_FALSE(suspend->isChecked());
    EXPECT_EQ(main->capture()->floatingWindow(), nullptr);
    EXPECT_EQ(ini("SuSpend"), QStringLiteral("False"));

    QAction* cut = command("Cut");
    cut->trigger();
    EXPECT_TRUE(cut->isChecked());
    EXPECT_TRUE(main->capture()->capture().watching());
    // The clipboard is watched by a timer polling every 100 ms.
    EXPECT_EQ(main->capture()->capture().TimerCut.interval(), 100);
    EXPECT_EQ(ini("Cut"), QStringLiteral("True"));
    cut->trigger();
    EXPECT_FALSE(main->capture()->capture().watching());
    EXPECT_EQ(ini("Cut"), QStringLiteral("False"));
}

// Config.ini is written before the restart, so the new window must set each check mark from the
// file; both values of every key are tried.
TEST_F(MainMenusTest, CheckMarksShowTheStoredStateAfterARestart)
{
    writeIni("GridLines=False\r\nTypeTree=False\r\nSuspend=True\r\nCut=True\r\n");
    restart();
    EXPECT_FALSE(command("ShowHideGd")->isChecked());
    EXPECT_FALSE(command("ShowHideTree")->isChecked());
    EXPECT_FALSE(main->categories()->isVisible());
    EXPECT_TRUE(command("Suspend")->isChecked());
    EXPECT_TRUE(command("Cut")->isChecked());

    writeIni("GridLines=True\r\nTypeTree=True\r\nSuspend=False\r\nCut=False\r\n");
    restart();
    EXPECT_TRUE(command("ShowHideGd")->isChecked());
    EXPECT_TRUE(command("ShowHideTree")->isChecked());
    EXPECT_FALSE(command("Suspend")->isChecked());
    EXPECT_FALSE(command("Cut")->isChecked());
}

TEST_F(MainMenusTest, RightClicksOfferThePopupMenuAndNoWayToHideTheToolbar)
{
    // The toolbar's own toggle action is hidden, so no context menu can offer to hide it.
    EXPECT_FALSE(main->Tb1()->toggleViewAction()->isVisible());
    QStringList popFile;
    for (const QAction* a : main->capture()->PopFile->actions())
        popFile << a->text();
    for (QWidget* target : {static_cast<QWidget*>(main->Tb1()), static_cast<QWidget*>(main->menuBar())}) {
        // The menu closes at once; it is only looked at.
        QStringList offered;
        bool hideOffered = true;
        // Runs from the event loop once the popup is up; if no popup is active, nothing is
        // recorded, `offered` stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                for (const QAction* a : popup->actions())
                    offered << a->text();
                // Read while the menu is open: the hide item is usable only when something could
                // bring the window back.
                hideOffered = main->capture()->ShowFrm->isEnabled();
                popup->close();
            }
        });
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // Lets the timer run if sending the event did not itself block in the popup's loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(offered, popFile) << target->objectName().toStdString();
        // Without a notification area or the floating window a hidden window could not come back.
        EXPECT_EQ(hideOffered, main->capture()->canBringBack());
    }
    // Neither right click has hidden the toolbar.
    EXPECT_TRUE(main->Tb1()->isVisible());
}

TEST_F(MainMenusTest, EmptyStoreShowsAHintToAddACategoryUntilOneExists)
{
    // The hint is a label placed on the list's viewport, not on the list itself.
    auto* hint = lv1()->viewport()->findChild<QLabel*>(QStringLiteral("LvHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("“添加类别”")));
    EXPECT_TRUE(lv1()->viewport()->rect().contains(hint->geometry()));
    // The label is at least as tall as its wrapped text needs at its width, so no line is cut off.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())); // every line of it

    // The add-category dialog is modal, so it is filled from the event loop once it is active; an
    // assertion inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<FrmBoard*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = widget<QLineEdit>(dialog, "Txt_Name");
        name->setText(QStringLiteral("文学"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Pressing Return in the dialog adds the category, and the hint hides as soon as one exists.
    main->commands()->action(QStringLiteral("AddBoard"))->trigger();
    EXPECT_FALSE(hint->isVisible());

    // A later start with a category shows no hint either.
    restart();
    hint = lv1()->viewport()->findChild<QLabel*>(QStringLiteral("LvHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
}

// The balloon the library attached to a control, found by its class name.
QWidget* balloonOf(QWidget* control)
{
    for (QWidget* child : control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (QByteArray(child->metaObject()->className()) == "balloon::BalloonTip")
            return child;
    return nullptr;
}

// Collects the texts of all descendant labels in `findChildren` order, leaving out empty labels.
QStringList labelTexts(QWidget* balloon)
{
    QStringList texts;
    for (const QLabel* label : balloon->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Each control must carry a balloon with the window caption as title and its own text, in the
// fixed colours, without being given a native window of its own.
TEST_F(MainMenusTest, ControlsCarryTheirBalloonTooltips)
{
    const struct
    {
        const char* control;
        const char* text;
    } cases[] = {
        {"FrmContent", "双击隐藏信息"},
        {"txtTitle", "标题，50个字符以内（25个汉字）"},
        {"TxtAuthor", "作者"},
        {"TxtCollection", "收藏人"},
        {"TxtDerivation", "来源"},
        {"txtContent", "内容"},
        {"ImgCloseTree", "关闭类别目录"},
        {"TV1", "类别目录"},
    };
    for (const auto& c : cases) {
        auto* control = main->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        QWidget* balloon = balloonOf(control);
        ASSERT_NE(balloon, nullptr) << c.control;
        // The title label comes before the text label.
        EXPECT_EQ(labelTexts(balloon), QStringList({FrmMain::Caption(), QString::fromUtf8(c.text)}))
            << c.control;
        EXPECT_EQ(balloon->palette().color(QPalette::Window), QColor(0x7D, 0xA0, 0xF0)) << c.control;
        EXPECT_EQ(balloon->palette().color(QPalette::WindowText), QColor(Qt::white)) << c.control;
        // Controls keep being drawn as part of their window.
        EXPECT_FALSE(control->internalWinId()) << c.control;
    }

    // The floating window's picture gets its balloon when it appears.
    command("Suspend")->trigger();
    ASSERT_NE(main->capture()->floatingWindow(), nullptr);
    QWidget* balloon = balloonOf(main->capture()->floatingWindow()->PicAd());
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(labelTexts(balloon), QStringList({FrmMain::Caption(), QStringLiteral("悬浮窗")}));
    // Turns the floating window off again so no later step sees it.
    command("Suspend")->trigger();

    // A hover over the content box shows its balloon.
    main->AddCode();
    QWidget* content = main->findChild<QWidget*>(QStringLiteral("txtContent"));
    // A tooltip help event at a point inside the box, as a hover would send.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), content->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(content, &hover);
    EXPECT_TRUE(balloonOf(content)->isVisible());
}

// The item's caption must say whether the window is hidden, whether the minimise button or the
// item itself hid it.
TEST_F(MainMenusTest, ShowHideItemKeepsItsAccessKeyWhicheverWayTheWindowWasHidden)
{
    // The floating window can bring a hidden window back, so minimising hides the window.
    command("Suspend")->trigger();
    ASSERT_TRUE(main->capture()->canBringBack());
    QAction* showFrm = command("ShowFrm");
    // The window starts shown, so the caption offers to hide it.
    main->show();
    EXPECT_EQ(showFrm->text(), QStringLiteral("隐藏窗口(&O)"));

    // The window's own minimise button.
    main->showMinimized();
    EXPECT_EQ(showFrm->text(), QStringLiteral("显示窗口(&O)"));
    showFrm->trigger();
    EXPECT_EQ(showFrm->text(), QStringLiteral("隐藏窗口(&O)"));

    // The menu item; a window manager reports the new state after the item has done its work.
    showFrm->trigger();
    EXPECT_EQ(showFrm->text(), QStringLiteral("显示窗口(&O)"));
    // A state change arriving after the item hid the window must not turn the caption back.
    QWindowStateChangeEvent late(Qt::WindowNoState);
    QApplication::sendEvent(main, &late);
    EXPECT_EQ(showFrm->text(), QStringLiteral("显示窗口(&O)"));
    showFrm->trigger();
    EXPECT_EQ(showFrm->text(), QStringLiteral("隐藏窗口(&O)"));
    // Turns the floating window off so it does not outlast the test.
    command("Suspend")->trigger();
}

} // namespace
