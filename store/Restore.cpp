// SPDX-License-Identifier: MIT
#include "store/Restore.h"

#include "platform/jet/Jet.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/WorkProgress.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char* const RequiredTables[] = {"Board", "Article", "Adjunct"};

// Walks every row of a table; throws jet::Error when the engine cannot.
void readsThrough(const QString& file, const QString& password, const QString& table)
{
    jet::Recordset rs;
    rs.ActiveConnection = datafile::ConnectionString(file, password).toStdString();
    rs.CursorLocation = jet::adUseServer;
    rs.CursorType = jet::adOpenForwardOnly;
    rs.LockType = jet::adLockReadOnly;
    rs.Source = QStringLiteral("Select * FROM [%1]").arg(table).toStdString();
    rs.Open();
    while (!rs.Eof())
        rs.MoveNext();
}

RestoreSource refused(SourceState state, const QString& reason)
{
    return RestoreSource{state, reason};
}

} // namespace

RestoreSource CheckRestoreSource(const QString& file, const QString& password)
{
    const bool ownPassword = password.isEmpty();
    const QString key = ownPassword ? datafile::JetPassword : password;
    try {
        jet::Connection connection;
        connection.Open(datafile::ConnectionString(file, key).toStdString());
        auto tables = connection.OpenSchema(jet::adSchemaTables);
        QStringList names;
        for (; !tables->Eof(); tables->MoveNext())
            names << QString::fromStdString(tables->Fields("TABLE_NAME").toString());
        tables->Close();
        connection.Close();
        for (const char* table : RequiredTables) {
            if (!names.contains(QLatin1String(table), Qt::CaseInsensitive))
                return refused(SourceState::MissingTable,
                               QStringLiteral("文件中没有数据表 %1，它不是本程序的备份文件。")
                                   .arg(QLatin1String(table)));
        }
        // Every table must also read through to its end: a file cut short or damaged inside
        // opens, but fails here.
        for (const char* table : RequiredTables)
            readsThrough(file, key, QLatin1String(table));
        return RestoreSource{SourceState::Usable, QString()};
    } catch (const jet::Error& e) {
        const QString why = QString::fromStdString(e.what());
        switch (e.code()) {
        case jet::Error::Code::WrongPassword:
            return refused(ownPassword ? SourceState::NeedsPassword : SourceState::WrongPassword,
                           QStringLiteral("备份文件的密码不正确。"));
        case jet::Error::Code::NotJetFile:
            return refused(SourceState::NotADataFile,
                           QStringLiteral("所选文件不是备份文件（缺少数据库文件头）。\n") + why);
        default:
            return refused(SourceState::NotADataFile, QStringLiteral("所选文件无法作为数据库打开。\n") + why);
        }
    }
}

bool RestoreDataFile(const QString& file, const QString& backupPassword, const QString& digest,
                     QString& keptName, WorkProgress* progress, QString* error)
{
    const QString data = datafile::DataFilePath();
    filereplace::RemoveLeftovers(Global::AppPath());
    filereplace::RemoveLeftovers(backup::BackupFolder());

    keptName.clear();
    if (QFileInfo::exists(data) && !KeepAsBackup(data, keptName, progress, error))
        return false;

    const QString temp = filereplace::TempNameBeside(data);
    const qint64 size = QFileInfo(file).size();
    if (backupPassword.isEmpty()) {
        if (progress)
            progress->beginPhase(45, 95, size);
        if (!filereplace::CopyToNew(file, temp, progress, error))
            return false;
    } else {
        // The program opens its data file with its own password only: write a copy keyed to it.
        if (progress)
            progress->beginWatchedPhase(45, 95, size, Global::AppPath());
        try {
            jet::JetEngine::CompactDatabase(
                datafile::ConnectionString(file, backupPassword).toStdString(),
                datafile::ConnectionString(temp, datafile::JetPassword).toStdString());
        } catch (const jet::Error& e) {
            *error = QString::fromStdString(e.what());
            QFile::remove(temp);
            return false;
        }
    }
    if (!StampProgramBytes(temp, true, digest)) {
        *error = QStringLiteral("无法写入 ") + temp;
        QFile::remove(temp);
        return false;
    }
    if (progress)
        progress->beginPhase(95, 100, 1);
    return filereplace::ReplaceWith(temp, data, error);
}
