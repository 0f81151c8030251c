// SPDX-License-Identifier: MIT
#include "app/mainwindow/FrmMain.h"

#include "app/mainwindow/AppIcon.h"
#include "app/mainwindow/AttachmentTextStatus.h"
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
#include "app/mainwindow/ViewCommands.h"
#include "articles/ArticlePane.h"
#include "articles/AttachmentsPanel.h"
#include "articles/FraSearch.h"
#include "articles/FrmContent.h"
#include "articles/capture/CaptureController.h"
#include "categories/CategoryPane.h"
#include "categories/MainToolbar.h"
#include "config/SettingSave.h"
#include "lib/ScrivletLib.h"
#include "platform/session/TerminationSignals.h"
#include "report/PreviewCommands.h"
#include "store/Global.h"
#include "store/TextIndexBuild.h"
#include "tray/SysTray.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QStatusBar>
#include <QTreeWidget>

Q_LOGGING_CATEGORY(lcMainWindow, "scrivora.mainwindow", QtInfoMsg)

// The window's side of the end of the program.
class FrmMain::ShutdownSide : public shutdown::Window
{
public:
    explicit ShutdownSide(FrmMain& main) : main_(main) {}
    bool mayLeaveArticle() override { return main_.m_articles->confirmLeave(); }
    qsizetype waitingCaptures() const override { return main_.m_capture->capture().pendingCount(); }
    QStringList temporaryFiles() const override { return main_.m_tmpFileList; }
    void backup() override { main_.Backup_Click(); }
    void leaveTray() override { main_.m_sysTray->setInTray(false); }

private:
    FrmMain& main_;
};

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(Caption());
    setWindowIcon(AppIcon());
    buildPanes();
    m_dataCommands = new DataCommands(this, menuBar(), {*m_categories, *m_articles, windowTitle()},
                                      m_textIndex, m_attachmentText);
    m_transfer = new TransferCommands(this, menuBar(), {*m_categories, *m_articles, windowTitle()});
    m_capture = new CaptureCommands(this, m_articles, m_commands->action(QStringLiteral("AddCode")),
                                    [this] { return WindowStyle; });
    // The tray icon passes its mouse-ups on with the classic button codes (1 left, 2 right).
    connect(this, &FrmMain::MenE, m_capture, [capture = m_capture](qint16 button, bool allowDrag) {
        capture->MenE(button == 2 ? Qt::RightButton : button == 1 ? Qt::LeftButton : Qt::NoButton, allowDrag);
    });
    connectCommands();
    m_menus = new MainMenus(
        this, {m_commands, m_tb1, m_capture, m_categories, m_articles, [this] { return ShowHideTree; }});
    ViewCommands* view = m_menus->view;
    connect(view->ShowHideTree, &QAction::triggered, this, &FrmMain::TreeShow);
    // The close picture of the pane and the start-up toggle the pane too.
    connect(this, &FrmMain::treeShownChanged, view->ShowHideTree, &QAction::setChecked);
    connect(this, &FrmMain::shown, view, &ViewCommands::syncChecks);
    InstallToolTips(this);

    m_sysTray = new SysTray(this);
    m_sysTray->setTrayIcon(QVariant::fromValue(windowIcon()));
    m_sysTray->setTrayToolTip(Caption());
    connectTray();
    installKeys();
    watchSessionEnd();

    SuSpendTime.setObjectName(QStringLiteral("SuSpendTime"));
    SuSpendTime.setInterval(3000);
    SuSpendTime.setSingleShot(true);
    connect(&SuSpendTime, &QTimer::timeout, this, &FrmMain::SuSpendTime_Timer);

    m_shutdownSide = std::make_unique<ShutdownSide>(*this);
    shutdown::setWindow(m_shutdownSide.get());
}

FrmMain::~FrmMain()
{
    shutdown::unsetWindow(m_shutdownSide.get());
}

void FrmMain::buildPanes()
{
    m_commands = new MainCommands(this);
    m_tb1 = new MainToolbar(this);
    m_tb1->showCommands(m_commands->actions());
    addToolBar(Qt::TopToolBarArea, m_tb1);

    m_categories = new CategoryPane;
    connect(m_categories, &CategoryPane::closeRequested, this, &FrmMain::TreeShow);
    m_articles = new ArticlePane(m_categories);
    m_attachmentsPanel = new AttachmentsPanel(m_articles->form(), &m_tmpFileList, this);
    m_categories->setEditorBoxes(m_articles->form()->categoryBox(), m_articles->form()->subCategoryBox());
    // The panel's command buttons take the add and delete pictures of the toolbar.
    const QPixmap add = m_commands->action(QStringLiteral("AddCode"))->icon().pixmap(16);
    const QPixmap remove = m_commands->action(QStringLiteral("DelCode"))->icon().pixmap(16);
    m_articles->setPictures(add, remove);
    m_attachmentsPanel->setPictures(add, remove);
    InstallPreviewCommands(this, m_articles);

    m_categories->setLeaveCheck([this] { return m_articles->confirmLeave(); });
    connect(m_categories, &CategoryPane::listRequested, this, [this] {
        m_articles->leaveSearch();
        m_articles->resetPage();
        ShowInfo();
    });
    connect(m_categories, &CategoryPane::categoryRemoved, this, [this] {
        // Asked about before the removal; what the panel shows now may belong to no category.
        m_articles->closePanel();
        m_articles->clearList();
        m_categories->TV1_Click();
        m_articles->refreshCodeTotal();
    });
    connect(m_categories, &CategoryPane::categoryRenamed, m_articles, &ArticlePane::refreshCategoryNames);

    // Files from before the text index get it built while the program is in use.
    m_textIndex = new TextIndexBuild(this);
    connect(m_textIndex, &TextIndexBuild::progress, this, [this](qint64 done, qint64 total) {
        ShowStatusNotice(this, QStringLiteral("LbIndexBuild"),
                         QStringLiteral("正在建立全文索引：%1%（%2/%3），完成前查找较慢")
                             .arg(total ? done * 100 / total : 100)
                             .arg(done)
                             .arg(total));
    });
    connect(m_textIndex, &TextIndexBuild::finished, this,
            [this] { HideStatusNotice(this, QStringLiteral("LbIndexBuild")); });
    // The text of attached files is read in the background so that searches can reach it.
    m_attachmentText = MakeAttachmentTextBuild(this);
    connect(m_articles, &ArticlePane::attachmentHitOpened, this, [this](const QString& place) {
        ShowStatusNotice(this, QStringLiteral("LbHitPlace"), place, 8000);
    });

    m_area = new MainArea(m_categories, m_articles, m_tb1);
    setCentralWidget(m_area);
    setMinimumSize(minimumWindowSize());
}

void FrmMain::connectCommands()
{
    m_commands->connectCategories(m_categories);
    m_commands->connectArticles(m_articles);
    m_contextMenus = new ContextMenus(m_commands, m_categories, m_articles, this);
    // Every node's menu ends with importing into the node and exporting it.
    m_contextMenus->setNodeTail(m_transfer->actions());
    connect(m_commands->action(QStringLiteral("Search")), &QAction::triggered, this,
            &FrmMain::OpenSearchPanel);
    connect(m_commands->action(QStringLiteral("Option")), &QAction::triggered, m_dataCommands,
            &DataCommands::Option_Click);
    connect(m_commands->action(QStringLiteral("TbQuit")), &QAction::triggered, this, [] { ShutdownApp(); });
}

void FrmMain::TreeShow()
{
    ShowHideTree = !ShowHideTree;
    m_area->setTreeShown(ShowHideTree);
    const QString ini = config::ConfigPath(Global::AppPath());
    // The start-up toggle runs before the window shows; only a user's toggle is worth a message.
    if (isVisible())
        config::SaveSettings(Global::Lib(), ini, {{"TypeTree", config::BoolText(ShowHideTree)}}, Caption());
    else
        config::WriteConfigBool(Global::Lib(), ini, QStringLiteral("TypeTree"), ShowHideTree);
    Q_EMIT treeShownChanged(ShowHideTree);
}

void FrmMain::applyConfig(const config::ConfigSettings& settings)
{
    if (settings.windowStyle)
        WindowStyle = *settings.windowStyle;
    m_capture->ApplyConfig(settings.suspend, settings.cut);
    // Grid lines are on unless the file says "False"; colour and picture only when given.
    m_articles->applyListLook(settings.gridLines.value_or(true), settings.bgColor, settings.bgPic);
    // The toggle flips the pane, so start from the opposite of the wanted state.
    const bool wantTree = settings.typeTree.value_or(true);
    if (ShowHideTree == wantTree)
        TreeShow();
    TreeShow();
}

void FrmMain::ShowInfo()
{
    m_articles->ShowInfo();
}

void FrmMain::AddCode()
{
    m_articles->AddCode();
}

void FrmMain::OpenSearchPanel()
{
    // Made on first use: most sessions never search.
    if (!m_searchPanel) {
        m_searchPanel = new FraSearch(this);
        connect(m_searchPanel, &FraSearch::Search, this, [this](const search::Request& request) {
            m_articles->showSearch(request);
            // The list holds hits now: a click on the listed node lists its articles again.
            if (m_articles->isSearchMode())
                m_categories->forgetListedNode();
        });
    }
    m_searchPanel->OpenSearchPanel(m_commands->action(QStringLiteral("Search"))->icon());
}

void FrmMain::Backup_Click()
{
    m_dataCommands->Backup_Click();
}

void FrmMain::BakToFile(const QString& backupPassword)
{
    m_dataCommands->BakToFile(backupPassword);
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        SuSpendTime.start();
        m_textIndex->start();
        StartAttachmentTextSoon(m_attachmentText);
    }
    Q_EMIT shown();
}

void FrmMain::SuSpendTime_Timer()
{
    SuSpendTime.stop();
    if (!Global::LoginPassed)
        return;
    m_capture->ShowStoredFloatingWindow();
    m_sysTray->setInTray(true);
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
    // When the session manager allows no question, the typing is kept for the next start.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!manager.allowsInteraction()) {
            m_articles->keepUnsavedTyping();
            m_capture->keepWaitingCaptures();
            return;
        }
        const bool mayEnd = m_articles->confirmLeave();
        manager.release();
        if (!mayEnd)
            manager.cancel();
    });
#endif
    // Asked by the system to stop, nobody can be asked anything: the typing is kept for the next
    // start before the program ends (main() ends it once every direct receiver is through).
    connect(&TerminationSignals::instance(), &TerminationSignals::terminationRequested, this,
            [this](int signal) {
                qCInfo(lcMainWindow) << "ending on signal" << signal;
                if (m_articles->keepUnsavedTyping())
                    m_articles->form()->markUnchanged();
                m_capture->keepWaitingCaptures();
            });
}
