// SPDX-License-Identifier: MIT
#include "app/mainwindow/FrmMain.h"

#include "app/config/SettingSave.h"
#include "app/mainwindow/AppIcon.h"
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/ContextMenus.h"
#include "app/mainwindow/DataCommands.h"
#include "app/mainwindow/MainArea.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/MainMenus.h"
#include "app/mainwindow/MainToolTips.h"
#include "app/mainwindow/Shutdown.h"
#include "app/mainwindow/StatusNotice.h"
#include "app/mainwindow/TransferCommands.h"
#include "articles/ArticlePane.h"
#include "articles/AttachmentsPanel.h"
#include "articles/FraSearch.h"
#include "articles/FrmContent.h"
#include "categories/CategoryPane.h"
#include "categories/MainToolbar.h"
#include "lib/ScrivletLib.h"
#include "report/PreviewCommands.h"
#include "store/Global.h"
#include "store/StoreEvents.h"
#include "store/TextIndexBuild.h"
#include "tray/SysTray.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSessionManager>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
FrmMain* theMainWindow = nullptr;
}

FrmMain* FrmMain::instance()
{
    return theMainWindow;
}

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent)
{
    theMainWindow = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(Caption());
    setWindowIcon(AppIcon());
    buildPanes();
    // Shutdown asks about a backup when any store changed the data file meanwhile.
    connect(&StoreEvents::instance(), &StoreEvents::dataChanged, this, [] { Global::DataChanged = true; });
    dataCommands = new DataCommands(this);
    transfer = new TransferCommands(this);
    capture = new CaptureCommands(this);
    connectCommands();
    menus = new MainMenus(this);
    InstallToolTips(this);

    sysTray = new SysTray(this);
    sysTray->setTrayIcon(QVariant::fromValue(windowIcon()));
    sysTray->setTrayToolTip(Caption());
    connectTray();
    installKeys();
    watchSessionEnd();

    SuSpendTime.setObjectName(QStringLiteral("SuSpendTime"));
    SuSpendTime.setInterval(3000);
    SuSpendTime.setSingleShot(true);
    connect(&SuSpendTime, &QTimer::timeout, this, &FrmMain::SuSpendTime_Timer);
}

FrmMain::~FrmMain()
{
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

void FrmMain::buildPanes()
{
    commands = new MainCommands(this);
    Tb1 = new MainToolbar(this);
    Tb1->showCommands(commands->actions());
    addToolBar(Qt::TopToolBarArea, Tb1);

    categories = new CategoryPane;
    connect(categories, &CategoryPane::closeRequested, this, &FrmMain::TreeShow);
    articles = new ArticlePane(categories);
    attachmentsPanel = new AttachmentsPanel(articles->form(), &TmpFileList, this);
    categories->setEditorBoxes(articles->form()->categoryBox(), articles->form()->subCategoryBox());
    InstallPreviewCommands(this, articles);

    categories->setLeaveCheck([this] { return articles->confirmLeave(); });
    connect(categories, &CategoryPane::listRequested, this, [this] {
        articles->leaveSearch();
        articles->resetPage();
        ShowInfo();
    });
    connect(categories, &CategoryPane::categoryRemoved, this, [this] {
        // Asked about before the removal; what the panel shows now may belong to no category.
        articles->closePanel();
        articles->clearList();
        categories->TV1_Click();
        articles->refreshCodeTotal();
    });
    connect(categories, &CategoryPane::categoryRenamed, articles, &ArticlePane::refreshCategoryNames);

    // Files from before the text index get it built while the program is in use.
    textIndex = new TextIndexBuild(this);
    connect(textIndex, &TextIndexBuild::progress, this, [this](qint64 done, qint64 total) {
        ShowStatusNotice(this, QStringLiteral("LbIndexBuild"),
                         QStringLiteral("正在建立全文索引：%1%（%2/%3），完成前查找较慢")
                             .arg(total ? done * 100 / total : 100)
                             .arg(done)
                             .arg(total));
    });
    connect(textIndex, &TextIndexBuild::finished, this,
            [this] { HideStatusNotice(this, QStringLiteral("LbIndexBuild")); });

    area = new MainArea(categories, articles, Tb1);
    setCentralWidget(area);
    setMinimumSize(minimumWindowSize());
}

void FrmMain::connectCommands()
{
    commands->connectCategories(categories);
    commands->connectArticles(articles);
    contextMenus = new ContextMenus(commands, categories, articles, this);
    connect(commands->action(QStringLiteral("Search")), &QAction::triggered, this, &FrmMain::OpenSearchPanel);
    connect(commands->action(QStringLiteral("Option")), &QAction::triggered, dataCommands,
            &DataCommands::Option_Click);
    connect(commands->action(QStringLiteral("TbQuit")), &QAction::triggered, this, [] { ShutdownApp(); });
}

void FrmMain::TreeShow()
{
    ShowHideTree = !ShowHideTree;
    area->setTreeShown(ShowHideTree);
    const QString ini = config::ConfigPath(Global::AppPath());
    // The start-up toggle runs before the window shows; only a user's toggle is worth a message.
    if (isVisible())
        config::SaveSettings(Global::Lib(), ini, {{"TypeTree", config::BoolText(ShowHideTree)}}, Caption());
    else
        config::WriteConfigBool(Global::Lib(), ini, QStringLiteral("TypeTree"), ShowHideTree);
    Q_EMIT treeShownChanged(ShowHideTree);
}

void FrmMain::ShowInfo()
{
    articles->ShowInfo();
}

void FrmMain::AddCode()
{
    articles->AddCode();
}

void FrmMain::OpenSearchPanel()
{
    // Made on first use: most sessions never search.
    if (!searchPanel) {
        searchPanel = new FraSearch(this);
        connect(searchPanel, &FraSearch::Search, this, [this](const QString& sql, const QString& keyword) {
            articles->showSearch(sql, keyword);
            // The list holds hits now: a click on the listed node lists its articles again.
            if (articles->isSearchMode())
                categories->forgetListedNode();
        });
    }
    searchPanel->OpenSearchPanel(commands->action(QStringLiteral("Search"))->icon());
}

void FrmMain::Backup_Click()
{
    dataCommands->Backup_Click();
}

void FrmMain::BakToFile(const QString& backupPassword)
{
    dataCommands->BakToFile(backupPassword);
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        SuSpendTime.start();
        textIndex->start();
    }
    Q_EMIT shown();
}

void FrmMain::SuSpendTime_Timer()
{
    SuSpendTime.stop();
    if (!Global::LoginPassed)
        return;
    capture->ShowStoredFloatingWindow();
    sysTray->setInTray(true);
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    if (ShutdownApp())
        event->accept();
    else
        event->ignore();
}

void FrmMain::watchSessionEnd()
{
#ifndef QT_NO_SESSIONMANAGER
    // Logging out ends the program like 退出: the article shown is not left with unsaved changes.
    // Without leave to ask (the session manager did not allow it) nothing can be asked.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!manager.allowsInteraction())
            return;
        const bool mayEnd = articles->confirmLeave();
        manager.release();
        if (!mayEnd)
            manager.cancel();
    });
#endif
}
