// SPDX-License-Identifier: MIT
// Bringing a collection in and taking it out from the main window: "导入 ENEX…", "导入文件夹…"
// and "导出…" in the 其他 › 数据库 menu and on the category tree's menu. The work runs one item at a
// time under a progress dialog with counts and 取消, so the window stays responsive; the end shows
// a report, and the tree and the list are loaded again.
#pragma once

#include "app/mainwindow/MainViews.h"

#include <QList>
#include <QObject>

#include <optional>

class QAction;
class QMenuBar;
class QWidget;
struct Destination;
struct ExportScope;

class TransferCommands : public QObject
{
    Q_OBJECT
public:
    // `window` owns the dialogs; the commands go into the menu "数据库" of `bar`; the node selected
    // in `views.categories` is what an import fills and an export takes, and `views` is loaded
    // again after an import.
    TransferCommands(QWidget* window, QMenuBar* bar, const MainViews& views);

    // The three commands, in menu order.
    QList<QAction*> actions() const { return {importEnex, importFolder, exportAll}; }

    QAction* importEnex = nullptr;   // "ImportEnex"
    QAction* importFolder = nullptr; // "ImportFolder"
    QAction* exportAll = nullptr;    // "Export"

    void ImportEnex_Click();
    void ImportFolder_Click();
    void Export_Click();

    // Runs an import of `path` (an .enex file or a folder) into `target` with the progress dialog.
    void importFrom(const QString& path, const Destination& target);

private:
    // The selected node as the destination of an import: its category (and sub-category); none on
    // the root.
    Destination selectedDestination() const;
    // Asks which category (made when new) and sub-category an ENEX file's notes go into; nothing
    // when the user cancels or names one that cannot be.
    std::optional<Destination> chooseNotebookDestination(const QString& path) const;
    ExportScope selectedScope() const;
    template <class Job> bool runWithProgress(Job& job, const QString& title);
    void reloadViews();

    QWidget* window_;
    MainViews views_;
};
