// SPDX-License-Identifier: MIT
#include "app/startup/ProgramStart.h"

#include "app/startup/FrmLogo.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SingleInstance.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/LibraryObject.h"
#include "store/Schema.h"

#include <QCoreApplication>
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

StartCheck StartProgram()
{
    // The lock lives as long as the process; the system drops it however the process ends.
    // One copy per executable and data folder.
    static SingleInstance instance(QCoreApplication::applicationFilePath() + QLatin1Char('|') +
                                   Global::AppPath());
    if (!instance.acquire())
        return StartCheck::AlreadyRunning;

    if (!ExecutableNameAccepted(QCoreApplication::applicationFilePath())) {
        MsgBox(QStringLiteral("请不要修改程序文件名！"), msgbox::Critical, QStringLiteral("错误"));
        return StartCheck::Renamed;
    }

    Global::DbConnect = datafile::BuildDbConnect();
    // Temporary files of a backup, compaction or restore that was cut short are of no use.
    filereplace::RemoveLeftovers(Global::AppPath());
    filereplace::RemoveLeftovers(backup::BackupFolder());
    try {
        if (!EnsureDataFile()) {
            MsgBox(QStringLiteral("连接数据库失败！"), msgbox::Critical, QStringLiteral("错误"));
            return StartCheck::NoDataFile;
        }
    } catch (const LibraryError& e) {
        MsgBox(QStringLiteral("无法创建组件 ScrivletLib.Scrivlet：") + QString::fromStdString(e.what()),
               msgbox::Critical, QStringLiteral("错误"));
        return StartCheck::NoLibrary;
    }

    auto* logo = new FrmLogo;
    logo->Timer1.start();
    return StartCheck::Go;
}
