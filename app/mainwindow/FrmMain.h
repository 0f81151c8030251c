// SPDX-License-Identifier: MIT
#pragma once

#include "config/Config.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <memory>

class ArticlePane;
class AttachmentsPanel;
class CaptureCommands;
class CategoryPane;
class ContextMenus;
class FraSearch;
class MainMenus;
class TextIndexBuild;
class AttachmentTextBuild;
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

    // The parts the window is assembled from. The commands receive only the parts they use when the
    // window makes them; these getters are for the start sequence and for tests.
    MainCommands* commands() const { return m_commands; }         // the toolbar commands
    ContextMenus* contextMenus() const { return m_contextMenus; } // the right-click menus
    MainToolbar* Tb1() const { return m_tb1; }
    CategoryPane* categories() const { return m_categories; }
    ArticlePane* articles() const { return m_articles; }
    FraSearch* searchPanel() const { return m_searchPanel; } // null until first opened
    DataCommands* dataCommands() const { return m_dataCommands; }
    TransferCommands* transfer() const { return m_transfer; } // import and export of collections
    CaptureCommands* capture() const { return m_capture; }
    MainArea* area() const { return m_area; }
    MainMenus* menus() const { return m_menus; }
    // Temporary files written while viewing attachments; deleted at shutdown.
    QStringList* temporaryFiles() { return &m_tmpFileList; }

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

    // Applies what Config.ini says about the window and its panes (read at start).
    void applyConfig(const config::ConfigSettings& settings);
    // The last window state that was not minimised: 0 normal, 2 maximised.
    int windowStyle() const { return WindowStyle; }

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
    class ShutdownSide;

    void buildPanes();
    void connectTray();
    void connectCommands();
    void installKeys();
    void watchSessionEnd();
    void windowResized();

    QStringList m_tmpFileList; // TmpFileList
    MainCommands* m_commands = nullptr;
    ContextMenus* m_contextMenus = nullptr;
    MainToolbar* m_tb1 = nullptr; // Tb1
    CategoryPane* m_categories = nullptr;
    ArticlePane* m_articles = nullptr;
    AttachmentsPanel* m_attachmentsPanel = nullptr;
    SysTray* m_sysTray = nullptr;
    FraSearch* m_searchPanel = nullptr; // FraSearch
    TextIndexBuild* m_textIndex = nullptr;
    AttachmentTextBuild* m_attachmentText = nullptr; // reads attachments' text in the background
    DataCommands* m_dataCommands = nullptr;
    TransferCommands* m_transfer = nullptr; // import and export of whole collections
    CaptureCommands* m_capture = nullptr;   // PopFile's commands, clipboard timers and drops
    MainArea* m_area = nullptr;             // the panes and the splitter Pic_SizeWE
    MainShortcuts* m_shortcuts = nullptr;   // the keyboard commands
    MainMenus* m_menus = nullptr;           // the menu bar: view commands, database, help
    QTimer SuSpendTime;

    std::unique_ptr<ShutdownSide> m_shutdownSide;
    int WindowStyle = 2;
    bool ShowHideTree = true; // the checked state of the tree menu item
    bool loaded_ = false;
};
