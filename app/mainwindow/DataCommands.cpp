// SPDX-License-Identifier: MIT
#include "app/mainwindow/DataCommands.h"

#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainViews.h"
#include "articles/ArticleList.h"
#include "articles/ArticlePane.h"
#include "articles/AttachmentTextBuild.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataErrorBox.h"
#include "store/DataFile.h"
#include "store/DataFileHealth.h"
#include "store/FrmBakPwd.h"
#include "store/FrmOption.h"
#include "store/FrmRestorePwd.h"
#include "store/Global.h"
#include "store/Logging.h"
#include "store/ProgressRun.h"
#include "store/ReasonText.h"
#include "store/Restore.h"
#include "store/SchemaVersion.h"
#include "store/StoreEvents.h"
#include "store/TextIndexBuild.h"
#include "store/WorkProgress.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

QAction* command(QMenu* menu, const char* name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

QMenu* subMenu(QMenuBar* bar, const char* name, const QString& text)
{
    if (auto* existing = bar->findChild<QMenu*>(QLatin1String(name)))
        return existing;
    QMenu* menu = bar->addMenu(text);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

DataCommands::DataCommands(QWidget* window, QMenuBar* bar, const MainViews& views, TextIndexBuild* textIndex,
                           AttachmentTextBuild* attachmentText)
    : QObject(window), window_(window), views_(views), textIndex_(textIndex), attachmentText_(attachmentText)
{
    QMenu* other = subMenu(bar, "MenuElse", QStringLiteral("其他(&E)"));
    QMenu* db = other->addMenu(QStringLiteral("数据库(&D)"));
    db->setObjectName(QStringLiteral("DB"));
    m_backup = command(db, "Backup", QStringLiteral("备份数据库(&B)"));
    m_resu = command(db, "Resu", QStringLiteral("恢复数据库(&R)"));
    m_compress = command(db, "Compress", QStringLiteral("压缩数据库(&C)"));
    connect(m_backup, &QAction::triggered, this, &DataCommands::Backup_Click);
    connect(m_resu, &QAction::triggered, this, &DataCommands::Resu_Click);
    connect(m_compress, &QAction::triggered, this, &DataCommands::Compress_Click);
}

bool DataCommands::mayReplaceDataFile()
{
    // Only one process may replace the data file of a folder: the program holds the lock of its
    // data folder for its whole run, so the commands below have it already. A command that is
    // started outside that run takes the lock here.
    const DataFolderHold hold;
    return hold.held();
}

void DataCommands::Backup_Click()
{
    const int answer =
        MsgBox(QStringLiteral("您要为备份文件设置一个密码吗？"),
               msgbox::YesNoCancel | msgbox::Question | msgbox::DefaultButton2, QStringLiteral("提示"));
    if (answer == msgbox::Yes) {
        FrmBakPwd dialog(window_, [this](const QString& password) { BakToFile(password); });
        dialog.exec();
    } else if (answer == msgbox::No) {
        BakToFile(QString());
    }
}

void DataCommands::BakToFile(const QString& backupPassword)
{
    QString fileName;
    QString damage;
    QString failure;
    bool ok = mayReplaceDataFile() && backup::EnsureBackupFolder();
    if (ok) {
        WorkProgress progress;
        ok = RunWithProgress(window_, QStringLiteral("正在备份数据库……"), progress, [&] {
            // A copy of a damaged file would pass for a good backup and could later replace the
            // last good one; refuse it and say why.
            if (!DataFileIsSound(&damage)) {
                if (damage.isEmpty())
                    damage = QStringLiteral("数据文件无法读取");
                return false;
            }
            return BackupDatabase(datafile::DataFilePath(), datafile::JetPassword, backupPassword, fileName,
                                  &progress, &failure);
        });
    }
    if (!damage.isEmpty()) {
        MsgBox(QStringLiteral("数据文件已损坏，没有写入备份。\r\n检查结果：") + damage.left(300) +
                   QStringLiteral("\r\n请使用“恢复数据库”从较早的备份恢复。"),
               msgbox::Critical, QStringLiteral("错误"));
        return;
    }
    if (!ok) {
        MsgBox(failure.isEmpty() ? QStringLiteral("备份失败！") : QStringLiteral("备份失败！\r\n") + failure,
               msgbox::Exclamation, FrmMain::Caption());
        return;
    }
    WritePasswordSlot(backup::BackupFolder() + QLatin1Char('/') + fileName, QString());
    MsgBox(QStringLiteral("成功将数据库备份到 ") + backup::BackupFolder() +
               QStringLiteral(" 目录下，文件名为：") + fileName +
               QStringLiteral("！\r\n如要恢复数据可使用恢复数据库功能选择此目录中的文件进行恢复！"),
           msgbox::Information, FrmMain::Caption());
}

void DataCommands::Compress_Click()
{
    if (!mayReplaceDataFile())
        return;
    const QString path = datafile::DataFilePath();
    _Scrivlet& lib = Global::Lib();
    // The header stays in place while the file is rewritten, whatever else ends meanwhile, and
    // the compacted file is disguised again at rest once the last user lets go.
    std::optional<EngineHeaderHold> header;
    if (lib.FileExists(path))
        header.emplace();
    WorkProgress progress;
    // No data operation may run while the file is rewritten (one ending would disguise the header
    // the compaction reads): the text-index build and the attachment reading go on after.
    textIndex_->stop();
    attachmentText_->stop();
    const bool ok = RunWithProgress(window_, QStringLiteral("正在压缩数据库……"), progress, [&] {
        progress.beginWatchedPhase(0, 100, QFileInfo(path).size(), Global::AppPath());
        // The compacted file replaces this one: no log of it may be left beside the new one.
        return WithSettledFile(
            path, [&] { return lib.CompactDB(path, datafile::JetPassword); }, nullptr);
    });
    header.reset();
    textIndex_->start();
    attachmentText_->start();
    if (ok) {
        if (!Global::StoredPwdDigest.isEmpty())
            WritePasswordSlot(path, Global::StoredPwdDigest);
        StoreEvents::changed();
        MsgBox(QStringLiteral("压缩数据库成功完成！"), msgbox::Information, FrmMain::Caption());
    } else {
        if (!Global::StoredPwdDigest.isEmpty())
            WritePasswordSlot(path, Global::StoredPwdDigest);
        MsgBox(QStringLiteral("压缩数据库失败！"), msgbox::Exclamation, FrmMain::Caption());
    }
}

void DataCommands::Resu_Click()
{
    _Scrivlet& lib = Global::Lib();
    qint16 filterIndex = 1;
    const QString file =
        lib.ShowOpen(window_->winId(), 4100, QStringLiteral("数据库文件(*.mdb)|*.mdb"), filterIndex,
                     QStringLiteral("数据恢复"), QString(), backup::BackupFolder());
    if (file.isEmpty() || !lib.FileExists(file))
        return;
    RestoreFrom(file);
}

void DataCommands::RestoreFrom(const QString& file)
{
    // Look at the file before anything is replaced: a file the program cannot use would leave
    // it without data.
    QString backupPassword;
    RestoreSource source = CheckRestoreSource(file);
    if (source.state == SourceState::NeedsPassword) {
        const std::optional<QString> typed = FrmRestorePwd::Ask(window_, file);
        if (!typed)
            return;
        backupPassword = *typed;
        source = CheckRestoreSource(file, backupPassword);
    }
    if (source.state != SourceState::Usable) {
        MsgBox(reasons::ForUser(source.reason) + QStringLiteral("\r\n没有恢复任何数据，现有数据保持不变。"),
               msgbox::Critical, QStringLiteral("错误"));
        return;
    }
    // A backup written by a newer program would be changed by this one's upgrade step.
    if (const int version = schema::BackupVersion(file, backupPassword); version > schema::CurrentVersion) {
        MsgBox(schema::TooNewText(version) + QStringLiteral("\r\n没有恢复任何数据，现有数据保持不变。"),
               msgbox::Critical, QStringLiteral("错误"));
        return;
    }

    if (MsgBox(QStringLiteral("系统数据将全部丢失，确认要从数据文件") + file +
                   QStringLiteral("中恢复系统数据吗？"),
               msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, FrmMain::Caption()) != msgbox::Yes)
        return;
    // The article shown is left first, as on every other road away from it: typing saved now is
    // kept in the copy of the data taken before the restore, and a cancel restores nothing.
    if (!views_.articles.confirmLeave())
        return;
    if (!mayReplaceDataFile())
        return;

    QString kept;
    QString error;
    WorkProgress progress;
    // No text index step may reach the file while it is replaced; the new file's index is built afresh.
    textIndex_->stop();
    attachmentText_->stop();
    const bool ok = RunWithProgress(window_, QStringLiteral("正在恢复数据……"), progress, [&] {
        return RestoreDataFile(file, backupPassword, Global::StoredPwdDigest, kept, &progress, &error);
    });
    if (!ok) {
        qCWarning(lcStore) << "restore failed:" << file << error;
        MsgBox(QStringLiteral("数据恢复失败，现有数据保持不变。\r\n") + reasons::ForUser(error),
               msgbox::Critical, QStringLiteral("错误"));
        return;
    }
    reloadViews();
    QString message = QStringLiteral("数据恢复成功！");
    if (!kept.isEmpty())
        message += QStringLiteral("\r\n恢复前的数据已保存为 ") + backup::BackupFolder() + QLatin1Char('/') +
                   kept + QStringLiteral("，如需撤销本次恢复，可再次使用恢复数据库功能选择此文件。");
    MsgBox(message, msgbox::Information);
}

void DataCommands::reloadViews()
{
    // As at start: the tree, the class list, and the first view of every article under the root.
    // The article the panel showed belongs to the replaced data.
    views_.articles.closePanel();
    views_.articles.leaveSearch();
    views_.articles.clearList();
    // A restored file from an older program gets the tables this one adds.
    bool failed = !RunDataCommand([] { schema::UpgradeDataFile(); });
    LoadMainViews(views_, [&](const QString&, const std::function<void()>& step) {
        // One failure ends the reload: the steps after it would only fail again.
        failed = failed || !RunDataCommand(step);
        return !failed;
    });
    // A restored file from before the text index gets it built now.
    textIndex_->start();
    attachmentText_->start();
}

void DataCommands::Option_Click()
{
    FrmOption dialog(window_);
    dialog.exec();
}
