// SPDX-License-Identifier: MIT
// The whole-file commands of the main window (backup, restore, compaction) and the options
// dialog. The main window owns one instance; its menu items are QActions of this object.
#pragma once

#include <QObject>

class FrmMain;
class QAction;

class DataCommands : public QObject
{
    Q_OBJECT
public:
    explicit DataCommands(FrmMain* main);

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

    FrmMain* main_;
    QAction* m_backup;   // Backup
    QAction* m_resu;     // Resu
    QAction* m_compress; // Compress
};
