// SPDX-License-Identifier: MIT
#include "app/mainwindow/CaptureCommands.h"

#include "app/mainwindow/AboutBox.h"
#include "app/mainwindow/FrmAd.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainToolTips.h"
#include "app/mainwindow/Shutdown.h"
#include "app/mainwindow/StatusNotice.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "articles/capture/CaptureController.h"
#include "articles/capture/CaptureLog.h"
#include "articles/capture/CapturedPage.h"
#include "browser/HandOverReceipt.h"
#include "config/Config.h"
#include "config/SettingSave.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Window.h"
#include "store/DataError.h"
#include "store/Global.h"
#include "store/PendingCaptureStore.h"
#include "store/PictureStore.h"
#include "store/Settings.h"
#include "store/StoreEvents.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

QString configPath()
{
    return config::ConfigPath(Global::AppPath());
}

} // namespace

// The controller reaches the article pane, the window and the settings only through the hooks
// filled in below, so it holds no pointer to them; the actions and PopFile are built after it.
CaptureCommands::CaptureCommands(QMainWindow* window, ArticlePane* articles, const QAction* addCode,
                                 std::function<int()> windowStyle)
    : QObject(window), window_(window), addCode_(addCode), windowStyle_(std::move(windowStyle))
{
    CaptureHooks hooks;
    hooks.canAdd = [this] { return canAdd(); };
    hooks.addCode = [articles] { articles->AddCode(); };
    hooks.setContent = [articles](const QString& text) { articles->form()->setContentText(text); };
    hooks.fillHandOver = [articles](const QString& payload) {
        capture::FillForm(*articles->form(), payload);
    };
    hooks.bringBack = [this] { BringBack(); };
    // Opens maps to the opened receipt and WaitsForCategory to the category receipt; every other
    // fate falls through to the confirm receipt.
    hooks.receipt = [](const QString& payload, HandOverFate fate) {
        const char* state = fate == HandOverFate::Opens              ? bridge::ReceiptOpened
                            : fate == HandOverFate::WaitsForCategory ? bridge::ReceiptCategory
                                                                     : bridge::ReceiptConfirm;
        bridge::WriteReceipt(payload, QLatin1String(state));
    };
    hooks.fileSizeLimit = [] { return Settings::instance().fileSizeLimit(); };
    // A closed panel counts as no unsaved text, whatever the form still holds.
    hooks.formHasUnsavedText = [articles] {
        return articles->isPanelOpen() && articles->form()->hasUnsavedChanges();
    };
    hooks.mayLeaveForm = [articles] { return articles->confirmLeave(); };
    hooks.caption = FrmMain::Caption();
    // Parented to this object, so the controller goes when the commands do.
    capture_ = new CaptureController(std::move(hooks), QApplication::clipboard(), this);
    capture_->acceptDrops(articles->form()->dropTarget());
    // A deleted article's pictures leave the data file, unless the form shows them (a capture not
    // saved yet). The report comes once the deletion is stored; queued, so the command that deleted
    // is done with the form before the sweep reads it.
    connect(
        &StoreEvents::instance(), &StoreEvents::articlesDeleted, this,
        [articles] {
            // The content of an open form is passed so its pictures stay; with the panel closed
            // the empty string holds nothing back.
            const QString shown = articles->isPanelOpen() ? articles->form()->fields().content : QString();
            int removed = 0;
            // If the data command fails, removed stays 0 and nothing is logged.
            TryDataCommand([&] { removed = PictureStore::removeUnreferenced(shown); });
            if (removed > 0)
                qCInfo(lcCapture) << "removed" << removed << "pictures no article shows any more";
        },
        Qt::QueuedConnection);
    // One label name serves both calls, so an empty notice hides the very label a non-empty one
    // showed.
    connect(capture_, &CaptureController::waitingNoticeChanged, this, [window](const QString& notice) {
        if (notice.isEmpty())
            HideStatusNotice(window, QStringLiteral("LbCaptureWaiting"));
        else
            ShowStatusNotice(window, QStringLiteral("LbCaptureWaiting"), notice);
    });

    auto action = [this](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // ShowFrm starts with the caption of a shown window.
    ShowFrm = action("ShowFrm", ShownCaption);
    Suspend = action("Suspend", QStringLiteral("悬浮窗(&Z)"));
    // Checkable, so a click toggles the state before triggered passes it on as the bool that
    // setSuspend and setCut receive.
    Suspend->setCheckable(true);
    Cut = action("Cut", QStringLiteral("监视剪切板(&M)"));
    Cut->setCheckable(true);
    NewC = action("NewC", QStringLiteral("新建文章(&N)"));
    Affix = action("Affix", QStringLiteral("粘贴文章(&P)"));
    MenAbout = action("MenAbout", QStringLiteral("关于(&A)"));
    Quit = action("Quit", QStringLiteral("退出(&X)"));

    connect(ShowFrm, &QAction::triggered, this, &CaptureCommands::ShowHideFrm);
    connect(Suspend, &QAction::triggered, this, &CaptureCommands::setSuspend);
    connect(Cut, &QAction::triggered, this, &CaptureCommands::setCut);
    connect(NewC, &QAction::triggered, capture_, &CaptureController::NewC);
    connect(Affix, &QAction::triggered, capture_, &CaptureController::AffixCip);
    connect(MenAbout, &QAction::triggered, this, [] { ShowAbout(); });
    connect(Quit, &QAction::triggered, this, [] { ShutdownApp(); });

    // Created without a parent; the destructor hands it to deleteLater.
    PopFile = new QMenu;
    PopFile->setObjectName(QStringLiteral("PopFile"));
    PopFile->addAction(ShowFrm);
    PopFile->addSeparator();
    PopFile->addActions({Suspend, Cut, NewC, Affix});
    PopFile->addSeparator();
    PopFile->addAction(MenAbout);
    PopFile->addSeparator();
    PopFile->addAction(Quit);
}

CaptureCommands::~CaptureCommands()
{
    // Deleted by the event loop, not here: a caller that listed every window before deleting them
    // may still hold these.
    if (frmAd_)
        frmAd_->deleteLater();
    if (PopFile)
        PopFile->deleteLater();
}

// Nothing is written when no hand-over waits; a failing write is only logged, so a program that is
// ending never stops here.
void CaptureCommands::keepWaitingCaptures()
{
    const QStringList waiting = capture_->pendingPayloads();
    if (waiting.isEmpty())
        return;
    try {
        PendingCaptureStore::keep(waiting);
        qCInfo(lcCapture) << "kept" << waiting.size() << "waiting hand-overs for the next start";
    } catch (const std::exception& e) {
        qCWarning(lcCapture) << "the waiting hand-overs could not be kept:" << e.what();
    }
}

// The kept list is queued only when the read succeeds.
void CaptureCommands::queueKeptCaptures()
{
    QStringList kept;
    if (TryDataCommand([&] { kept = PendingCaptureStore::takeAll(); }))
        capture_->queueKept(kept);
}

FrmAd* CaptureCommands::floatingWindow() const
{
    return frmAd_;
}

bool CaptureCommands::canAdd() const
{
    // Without an add action there is no adding.
    return addCode_ && addCode_->isEnabled();
}

void CaptureCommands::ShowHideFrm()
{
    // The caption names what the command will do: a "显示窗口" caption means the window is hidden and
    // comes back. A caption with neither prefix does nothing.
    if (ShowFrm->text().startsWith(QStringLiteral("显示窗口"))) {
        BringBack();
    } else if (ShowFrm->text().startsWith(QStringLiteral("隐藏窗口"))) {
        // Hidden straight away, not minimised first: the window manager answers a minimise request
        // late, and its answer reached a window already brought back (a drop on the floating window,
        // the tray), which then went away again while the form it opened was filled.
        window_->hide();
        ShowFrm->setText(HiddenCaption);
    }
}

void CaptureCommands::BringBack()
{
    // A window that is shown and not minimised is only raised and activated; otherwise style 2
    // restores it maximised and any other style restores it normal.
    if (window_->isMinimized() || !window_->isVisible()) {
        if (windowStyle_() == 2)
            window_->showMaximized();
        else
            window_->showNormal();
    }
    window_->raise();
    window_->activateWindow();
    // Set even when nothing was restored, so the caption follows every path that shows the window.
    ShowFrm->setText(ShownCaption);
}

void CaptureCommands::setSuspend(bool on)
{
    // Keeps the item checked in step when this is called from code rather than from the action.
    Suspend->setChecked(on);
    if (on)
        showFloatingWindow();
    else
        unloadFloatingWindow();
    // Saved on every switch, so the next start finds the last state.
    config::SaveSettings(Global::Lib(), configPath(), {{"SuSpend", config::BoolText(on)}},
                         FrmMain::Caption());
}

void CaptureCommands::setCut(bool on)
{
    Cut->setChecked(on);
    capture_->setWatching(on);
    config::SaveSettings(Global::Lib(), configPath(), {{"Cut", config::BoolText(on)}}, FrmMain::Caption());
}

// An empty optional leaves that item as it is, and nothing is saved here. The suspend state only
// checks its item; the floating window itself waits for ShowStoredFloatingWindow.
void CaptureCommands::ApplyConfig(std::optional<bool> suspend, std::optional<bool> cut)
{
    if (suspend)
        Suspend->setChecked(*suspend);
    if (cut) {
        Cut->setChecked(*cut);
        capture_->setWatching(*cut);
    }
}

void CaptureCommands::ShowStoredFloatingWindow()
{
    const QString stored =
        Global::Lib().ReadIni(QLatin1String(config::Section), QStringLiteral("Suspend"), configPath());
    // Any casing of "true" shows the window; every other value, an empty one included, unloads it.
    if (stored.toUpper() == QLatin1String("TRUE"))
        showFloatingWindow();
    else
        unloadFloatingWindow();
}

void CaptureCommands::showFloatingWindow()
{
    // Built once and wired once; a later show reuses it and only reapplies its transparency and
    // top-most state.
    if (!frmAd_) {
        frmAd_ = new FrmAd(Global::Lib(), configPath());
        SetMainToolTip(frmAd_->PicAd(), QStringLiteral("悬浮窗"));
        // A drop on the floating window shows the main window with the new form in it.
        capture_->acceptDrops(frmAd_->PicAd(), [this] { BringBack(); });
        connect(frmAd_, &FrmAd::menuRequested, this, &CaptureCommands::showPopFile);
        connect(frmAd_, &FrmAd::showHideRequested, this, &CaptureCommands::ShowHideFrm);
    }
    SetWindowAlpha(frmAd_, FrmAd::Alpha);
    SetTopMost(frmAd_, true);
    frmAd_->show();
}

void CaptureCommands::unloadFloatingWindow()
{
    // Deleting through the QPointer nulls it, so floatingWindow answers null afterwards; with no
    // window the delete does nothing.
    delete frmAd_.data();
}

void CaptureCommands::MenE(Qt::MouseButton button, bool allowDrag)
{
    // A left button with dragging allowed goes to the floating window, if shown; a right button
    // opens the menu at the cursor; every other case does nothing.
    if (allowDrag && button == Qt::LeftButton) {
        if (frmAd_)
            frmAd_->MenE(button, allowDrag);
    } else if (button == Qt::RightButton) {
        showPopFile(QCursor::pos());
    }
}

bool CaptureCommands::canBringBack() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() || (frmAd_ && frmAd_->isVisible());
}

void CaptureCommands::showPopFile(const QPoint& globalPos)
{
    // A window hidden with neither a tray icon nor the floating window to bring it back is lost.
    ShowFrm->setEnabled(!ShowFrm->text().startsWith(QStringLiteral("隐藏窗口")) || canBringBack());
    const bool adding = canAdd();
    NewC->setEnabled(adding);
    // Pasting also needs text on the clipboard, checked each time the menu opens.
    Affix->setEnabled(adding && capture_->clipboardHasText());
    PopFile->popup(globalPos);
}
