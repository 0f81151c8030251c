// SPDX-License-Identifier: MIT
// The whole-file commands of the main window (backup, restore, compaction) and the options
// dialog. The main window owns one instance; its menu items are QActions of this object.
#pragma once

#include "app/mainwindow/MainViews.h"

#include <QObject>

class QAction;
class QMenuBar;
class QWidget;
class TextIndexBuild;

class DataCommands : public QObject
{
    Q_OBJECT
public:
    // `window` owns the dialogs; the commands go into the menu "其他" of `bar`; a restore reloads
    // `views` and builds the text index of the new file with `textIndex`.
    DataCommands(QWidget* window, QMenuBar* bar, const MainViews& views, TextIndexBuild* textIndex);

    QAction* restoreAction() const { return m_resu; }

    // Asks whether the backup gets a password of its own, then makes it (Cancel: nothing).
    void Backup_Click();
    // Makes and reports one backup.
    void BakToFile(const QString& backupPassword);
    void Compress_Click();
    // Asks for a backup in the backup folder and restores it.
    void Resu_Click();
    // Restores the data file from `file` after checking it and asking the user.
    void RestoreFrom(const QString& file);
    void Option_Click();

private:
    bool mayReplaceDataFile();
    void reloadViews();

    QWidget* window_;
    MainViews views_;
    TextIndexBuild* textIndex_;
    QAction* m_backup;   // Backup
    QAction* m_resu;     // Resu
    QAction* m_compress; // Compress
};
