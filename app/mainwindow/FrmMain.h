// SPDX-License-Identifier: MIT
#pragma once

#include "app/config/Config.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class ArticlePane;
class AttachmentsPanel;
class CaptureCommands;
class CategoryPane;
class ContextMenus;
class FraSearch;
class MainMenus;
class TextIndexBuild;
class DataCommands;
class TransferCommands;
class MainArea;
class MainCommands;
class MainShortcuts;
class MainToolbar;
class SysTray;

// The one main window: the toolbar on top, the category pane on the left, the article pane on the
// right. Each pane is its own class; the window assembles them and wires their signals.
class FrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    static QString Caption() { return QStringLiteral("Scrivora"); }
    // The main window of this process, or null before it is made and after it is gone.
    static FrmMain* instance();

    // Temporary files written while viewing attachments; deleted at shutdown.
    QStringList TmpFileList;

    MainCommands* commands = nullptr;     // the toolbar commands, one QAction each
    ContextMenus* contextMenus = nullptr; // the right-click menus of the tree and the list
    MainToolbar* Tb1 = nullptr;
    CategoryPane* categories = nullptr;
    ArticlePane* articles = nullptr;
    AttachmentsPanel* attachmentsPanel = nullptr;
    SysTray* sysTray = nullptr;
    FraSearch* searchPanel = nullptr; // FraSearch
    TextIndexBuild* textIndex = nullptr;
    DataCommands* dataCommands = nullptr;
    TransferCommands* transfer = nullptr; // import and export of whole collections
    CaptureCommands* capture = nullptr;   // PopFile's commands, clipboard timers and drops
    MainArea* area = nullptr;             // the panes and the splitter Pic_SizeWE
    MainShortcuts* shortcuts = nullptr;   // the keyboard commands
    MainMenus* menus = nullptr;           // the menu bar: view commands, database, help
    QTimer SuSpendTime;

    // Floating-window and tray step, three seconds after the window loads.
    void SuSpendTime_Timer();
    // Reloads the article list for the selected node (or the active search) at the page in the box.
    void ShowInfo();
    // Opens the empty form for a new article.
    void AddCode();
    // The toolbar command "Search": opens the search panel.
    void OpenSearchPanel();
    // The backup command (menu and exit question) and the one backup it makes.
    void Backup_Click();
    void BakToFile(const QString& backupPassword);
    // Shows or hides the category pane and records the new state in Config.ini.
    void TreeShow();
    bool treeShown() const { return ShowHideTree; }

    // Config.ini as read at start; list look settings are applied by the list pane.
    config::ConfigSettings settings;
    // The last window state that was not minimised: 0 normal, 2 maximised.
    int WindowStyle = 2;

    // Brings the window back from the tray: its last state, shown and active.
    void RestoreFromTray();
    // The smallest the window may be, in logical pixels.
    static QSize minimumWindowSize();

Q_SIGNALS:
    void shown();
    // The category pane was shown or hidden (TreeShow).
    void treeShownChanged(bool shown);
    // The floating window's mouse routine: the tray icon passes every mouse-up here with its
    // button (2 opens the pop-up menu PopFile) and AllowDrag false.
    void MenE(qint16 Button, bool AllowDrag);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPanes();
    void connectTray();
    void connectCommands();
    void installKeys();
    void watchSessionEnd();
    void windowResized();

    bool ShowHideTree = true; // the checked state of the tree menu item
    bool loaded_ = false;
};
