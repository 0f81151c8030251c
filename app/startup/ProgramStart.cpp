// SPDX-License-Identifier: MIT
#include "app/startup/ProgramStart.h"

#include "app/startup/DataFileWatch.h"
#include "app/startup/FrmLogo.h"
#include "config/Config.h"
#include "lib/LibraryObject.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/DataFileHealth.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/OwnerOnly.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool ExecutableNameAccepted(const QString& executablePath)
{
    return QFileInfo(executablePath)
               .completeBaseName()
               .compare(QStringLiteral("Scrivlet"), Qt::CaseInsensitive) == 0;
}

namespace {

// Opens the file once through the engine, the way every later operation will.
bool dataFileOpens()
{
    try {
        DataAccess access;
        TableExists(QStringLiteral("Board"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool EnsureDataFile()
{
    if (!Global::Lib().FileExists(datafile::DataFilePath()) &&
        !CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        return false;
    return dataFileOpens();
}

QString StartFailureText()
{
    // A folder in the data file's place is no damage: say what is there.
    if (QFileInfo(datafile::DataFilePath()).isDir())
        return QStringLiteral("数据文件的位置上是一个文件夹，而不是数据文件：\n") +
               QDir::toNativeSeparators(datafile::DataFilePath()) +
               QStringLiteral("\n\n请把这个文件夹改名或移到别处后再启动程序。");
    const QString readOnly = DataFileWriteProblem();
    if (!readOnly.isEmpty())
        return readOnly;
    QString reason;
    if (QFileInfo::exists(datafile::DataFilePath()) && !DataFileIsSound(&reason))
        return QStringLiteral("数据文件已损坏，无法打开：\n") +
               QDir::toNativeSeparators(datafile::DataFilePath()) + QStringLiteral("\n\n检查结果：") +
               reason.left(300) + QStringLiteral("\n\n请先把该文件另存一份，再把备份文件夹 ") +
               QDir::toNativeSeparators(Global::AppFile(QStringLiteral("Backup"))) +
               QStringLiteral(" 中最近的备份复制为 Scrivlet.Dat 后重新启动程序。");
    return QStringLiteral("连接数据库失败！");
}

StartCheck StartProgram()
{
    // One copy per data folder, whatever the executable is called. The hold lives as long as
    // the process; the system drops it however the process ends.
    static DataFolderHold instance;
    if (!instance.held())
        return StartCheck::AlreadyRunning;
    // Holding the folder, this process is the only one that could still use what interrupted
    // work left in it.
    RemoveLeftovers(Global::AppPath());

    if (!ExecutableNameAccepted(QCoreApplication::applicationFilePath())) {
        MsgBox(QStringLiteral("请不要修改程序文件名！"), msgbox::Critical, QStringLiteral("错误"));
        return StartCheck::Renamed;
    }

    Global::DbConnect = datafile::BuildDbConnect();
    // Temporary files of a backup, compaction or restore that was cut short are of no use.
    filereplace::RemoveLeftovers(Global::AppPath());
    filereplace::RemoveLeftovers(backup::BackupFolder());
    // Files an older version made readable by every account are kept to their owner from now on.
    owneronly::NarrowCollectionFiles(config::ConfigPath(Global::AppPath()));
    try {
        if (!EnsureDataFile()) {
            MsgBox(StartFailureText(), msgbox::Critical, QStringLiteral("错误"));
            return StartCheck::NoDataFile;
        }
    } catch (const LibraryError& e) {
        MsgBox(QStringLiteral("无法创建组件 ScrivletLib.Scrivlet：") + QString::fromStdString(e.what()),
               msgbox::Critical, QStringLiteral("错误"));
        return StartCheck::NoLibrary;
    }

    DataFileWatch::instance().start();
    auto* logo = new FrmLogo;
    logo->Timer1.start();
    return StartCheck::Go;
}
