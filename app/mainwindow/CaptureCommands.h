// SPDX-License-Identifier: MIT
// The commands of the popup menu PopFile, which the floating window and the tray icon show:
// show/hide the window, the floating window, the clipboard watch, new article, paste article,
// about and quit. The main window owns them; its menus carry the same actions.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

#include <optional>

class ArticlePane;
class CaptureController;
class FrmAd;
class QAction;
class QMainWindow;

class CaptureCommands : public QObject
{
    Q_OBJECT
public:
    // `window` is shown, hidden and brought back (maximised when `windowStyle` answers 2); captures
    // open their form in `articles`; a capture may open one only while `addCode` is enabled.
    CaptureCommands(QMainWindow* window, ArticlePane* articles, const QAction* addCode,
                    std::function<int()> windowStyle);
    ~CaptureCommands() override;

    // The captions of ShowFrm while the window is shown and while it is hidden, access key kept.
    static inline const QString ShownCaption = QStringLiteral("隐藏窗口(&O)");
    static inline const QString HiddenCaption = QStringLiteral("显示窗口(&O)");

    QAction* ShowFrm = nullptr;  // ShownCaption / HiddenCaption
    QAction* Suspend = nullptr;  // "悬浮窗(&Z)", checked while the floating window is shown
    QAction* Cut = nullptr;      // "监视剪切板(&M)", checked while the clipboard watch runs
    QAction* NewC = nullptr;     // "新建文章(&N)"
    QAction* Affix = nullptr;    // "粘贴文章(&P)"
    QAction* MenAbout = nullptr; // "关于(&A)"
    QAction* Quit = nullptr;     // "退出(&X)"
    // A window of its own, not a child of the main window, so whoever closes all windows may delete
    // it in any order.
    QPointer<QMenu> PopFile;

    CaptureController& capture() { return *capture_; }
    // Hand-overs still waiting when the program must end without asking are kept in the data file
    // (only logged when that fails: nobody can be told now), and queued again at the next start.
    void keepWaitingCaptures();
    void queueKeptCaptures();
    // The floating window while it is shown, else null.
    FrmAd* floatingWindow() const;

    // Shows a hidden window in its remembered state, or minimises and hides a shown one.
    void ShowHideFrm();
    // Brings a minimised or hidden window back in its remembered state.
    void BringBack();
    // Switches the floating window and records "SuSpend".
    void setSuspend(bool on);
    // Switches the clipboard watch and records "Cut".
    void setCut(bool on);
    // Start-up: the stored states check their items; the watch starts at once.
    void ApplyConfig(std::optional<bool> suspend, std::optional<bool> cut);
    // Three seconds after start: the floating window as "Suspend" says.
    void ShowStoredFloatingWindow();
    // The mouse routine shared by the floating window and the tray icon.
    void MenE(Qt::MouseButton button, bool allowDrag);
    // Sets the enabled states of ShowFrm, NewC and Affix and shows PopFile at `globalPos`.
    void showPopFile(const QPoint& globalPos);
    // True when a hidden window can come back: through the tray icon or the floating window.
    bool canBringBack() const;

private:
    void showFloatingWindow();
    void unloadFloatingWindow();
    bool canAdd() const;

    QMainWindow* window_;
    const QAction* addCode_;
    std::function<int()> windowStyle_;
    CaptureController* capture_ = nullptr;
    QPointer<FrmAd> frmAd_;
};
