// SPDX-License-Identifier: MIT
#include "store/Restore.h"

#include "platform/jet/Integrity.h"
#include "platform/jet/Jet.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/Logging.h"
#include "store/ReasonText.h"
#include "store/WorkProgress.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Puts `temp` in the place of `data`, keeping the current data file as a backup first.
bool replaceKeepingOld(const QString& data, const QString& temp, QString& keptName, QString* error)
{
    // The current data file is kept as a backup. A second name in the backup folder keeps its
    // content once the rename below has put the restored file in its place, without copying it;
    // until then nothing writes to the data file. Where the file system has no second names, a
    // copy is made instead.
    const bool current = QFileInfo::exists(data);
    QString kept;
    if (current) {
        kept = filereplace::TempNameBeside(backup::BackupFolder() + QStringLiteral("/Bak.Mdb"));
        QString ignored;
        if (!filereplace::AddName(data, kept, &ignored)) {
            kept.clear();
            if (!KeepAsBackup(data, keptName, nullptr, error)) {
                QFile::remove(temp);
                return false;
            }
        }
    }
    if (!filereplace::ReplaceWith(temp, data, error)) {
        // Only a rename that did not happen leaves the kept name on the data file itself.
        if (!kept.isEmpty() && sameFile(kept, data))
            QFile::remove(kept);
        else if (!kept.isEmpty())
            PublishAsBackup(kept, keptName, error);
        return false;
    }
    QString keptError;
    if (!kept.isEmpty() && !PublishAsBackup(kept, keptName, &keptError))
        keptName.clear(); // the restore itself is complete; only the way back is missing
    return true;
}

RestoreSource refused(SourceState state, const QString& reason)
{
    return RestoreSource{state, reason};
}

// Every page, every index and the text index of a file, as thoroughly as a backup's source is
// checked: a damaged index or text index still reads row by row, and fails only at the first save
// after the restore. Empty when sound; otherwise the message for the user (the engine's findings
// go to the log).
QString damageOf(const QString& file, const QString& shown)
{
    std::string problems;
    try {
        problems = jet::CheckDataFile(QFile::encodeName(file).toStdString(), jet::CheckDepth::Thorough);
    } catch (const jet::Error& e) {
        problems = e.what();
    }
    if (problems.empty())
        return QString();
    qCWarning(lcBackup).noquote() << "restore source" << file
                                  << "is damaged:" << QString::fromStdString(problems);
    return QStringLiteral(
               "所选文件已损坏，不能用来恢复：%1\n（检查发现数据页、索引或全文索引有误，详情已写入日志。）")
        .arg(shown);
}

} // namespace

RestoreSource CheckRestoreSource(const QString& file, const QString& password)
{
    // A pipe or a device would be read without end: only a regular file can be a backup.
    if (!QFileInfo(file).isFile())
        return refused(SourceState::NotADataFile,
                       QStringLiteral("“%1”不是普通文件，不能用来恢复数据库。").arg(file));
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
        const QString damage = damageOf(file, file);
        if (!damage.isEmpty())
            return refused(SourceState::Damaged, damage);
        return RestoreSource{SourceState::Usable, QString()};
    } catch (const jet::Error& e) {
        // The engine's words go to the log; the user reads what they mean.
        const QString why = QString::fromStdString(e.what());
        qCWarning(lcStore) << "restore source refused:" << file << why;
        const QString known = reasons::Known(why);
        switch (e.code()) {
        case jet::Error::Code::WrongPassword:
            return refused(ownPassword ? SourceState::NeedsPassword : SourceState::WrongPassword,
                           QStringLiteral("备份文件的密码不正确。"));
        case jet::Error::Code::NotJetFile:
            return refused(SourceState::NotADataFile,
                           QStringLiteral("所选文件不是备份文件（缺少数据库文件头）。"));
        default:
            return refused(SourceState::NotADataFile,
                           QStringLiteral("所选文件无法作为数据库打开。") +
                               (known.isEmpty() ? QString() : QLatin1Char('\n') + known));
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
    if (!backup::EnsureBackupFolder()) {
        *error = QStringLiteral("无法创建备份目录 ") + backup::BackupFolder();
        return false;
    }

    const QString temp = filereplace::TempNameBeside(data);
    const qint64 size = QFileInfo(file).size();
    if (backupPassword.isEmpty()) {
        if (progress)
            progress->beginPhase(0, 95, size);
        if (!filereplace::CopyToNew(file, temp, progress, error))
            return false;
    } else {
        // The program opens its data file with its own password only: write a copy keyed to it.
        if (progress)
            progress->beginWatchedPhase(0, 95, size, Global::AppPath());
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
    // The copy itself is what replaces the data file: it is checked again, in full (the text
    // index's own check needs a file it may write, which the chosen one need not be).
    const QString damage = damageOf(temp, file);
    if (!damage.isEmpty()) {
        *error = damage;
        QFile::remove(temp);
        return false;
    }
    if (!StampProgramBytes(temp, true, digest)) {
        *error = QStringLiteral("无法写入 ") + temp;
        QFile::remove(temp);
        return false;
    }
    if (progress)
        progress->beginPhase(95, 100, 1);

    // The data file is replaced as one settled file: every commit is in it (not in a log beside it)
    // when it gets its second name or is copied, and no log of the old file is left to be read
    // into the restored one.
    const bool replaced = WithSettledFile(
        data, [&] { return replaceKeepingOld(data, temp, keptName, error); }, error);
    if (!replaced)
        QFile::remove(temp);
    return replaced;
}
