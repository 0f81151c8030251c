// SPDX-License-Identifier: MIT
#include "store/Backup.h"

#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "platform/datahome/DataHome.h"
#include "platform/jet/Jet.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/WorkProgress.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <optional>

Q_LOGGING_CATEGORY(lcBackup, "scrivora.backup")

namespace backup {

QString BackupFolder()
{
    // The backup folder is named relative to the application path by Global::AppFile.
    return Global::AppFile(QStringLiteral("Backup"));
}

QString BackupFileName(const QDateTime& when)
{
    // Names resolve only to the second, so two backups in one second collide; PublishAsBackup
    // steps past a taken name.
    return QStringLiteral("Bak") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".Mdb");
}

QDateTime Now()
{
    return appclock::now();
}

bool EnsureBackupFolder()
{
    // An existing folder is accepted as it is; only a newly made one is made private.
    if (Global::Lib().DirectoryExists(BackupFolder()))
        return true;
    // Backups are the whole collection: the folder is its owner's only.
    return datahome::MakePrivateFolder(BackupFolder());
}

} // namespace backup

namespace {

// The data file carries the engine header only while a backup reads it.
class EngineHeaderWhileCopying
{
public:
    explicit EngineHeaderWhileCopying(const QString& path) : path_(path)
    {
        // The program's own file shares its header with the operations of every thread.
        if (path_ == datafile::DataFilePath())
            shared_.emplace();
        else
            SetFileHeader(path_, false);
    }
    ~EngineHeaderWhileCopying()
    {
        // With a hold, destroying it is all that is needed; otherwise the header is disguised
        // again, and a failure is only logged so that the destructor never throws.
        if (shared_)
            return;
        try {
            SetFileHeader(path_, true);
        } catch (const std::exception& e) {
            qCWarning(lcBackup) << "the data file's header could not be disguised again:" << e.what();
        }
    }
    EngineHeaderWhileCopying(const EngineHeaderWhileCopying&) = delete;
    EngineHeaderWhileCopying& operator=(const EngineHeaderWhileCopying&) = delete;

private:
    QString path_;
    std::optional<EngineHeaderHold> shared_;
};

// The user's words for why a backup failed; the engine's own stay in the log.
QString backupFailure(const std::exception& e)
{
    const QString why = QString::fromStdString(e.what());
    const auto* jetError = dynamic_cast<const jet::Error*>(&e);
    // The disk-space test comes first, so a message naming it wins even when the error is a
    // jet::Error with another code.
    if (why.contains(QLatin1String("disk is full")) || why.contains(QLatin1String("No space left")))
        return QStringLiteral("磁盘空间不足，无法写入备份目录 ") + backup::BackupFolder() +
               QStringLiteral("。");
    if (jetError && jetError->code() == jet::Error::Code::AlreadyExists)
        return QStringLiteral("备份目录中已有同名的备份文件。");
    if (jetError && jetError->code() == jet::Error::Code::InUse)
        return QStringLiteral("数据文件正被本程序的另一个副本使用。");
    if (why.contains(QLatin1String("Permission denied")) || why.contains(QLatin1String("readonly")) ||
        why.contains(QLatin1String("read-only")))
        return QStringLiteral("没有写入备份目录 ") + backup::BackupFolder() + QStringLiteral(" 的权限。");
    // Any other failure gives a general message pointing to the log.
    return QStringLiteral("读取数据文件或写入备份目录 ") + backup::BackupFolder() +
           QStringLiteral(" 时出错，详情已写入日志。");
}

} // namespace

bool BackupDatabase(const QString& dbPath, const QString& dbPassword, const QString& backupPassword,
                    QString& fileName, WorkProgress* progress, QString* reason)
{
    // fileName is set first, so the caller has the intended name even when the backup fails.
    fileName = backup::BackupFileName(backup::Now());
    try {
        // A missing data file is reported before its header is touched.
        if (!Global::Lib().FileExists(dbPath)) {
            if (reason)
                *reason = QStringLiteral("数据文件不存在：") + dbPath;
            return false;
        }
        // The header object lives until the function returns, past the compaction, and its
        // destructor also runs when an exception leaves the try block.
        const EngineHeaderWhileCopying header(dbPath);
        const QString target = backup::BackupFolder() + QLatin1Char('/') + fileName;
        if (progress)
            progress->beginWatchedPhase(0, 100, QFileInfo(dbPath).size(), backup::BackupFolder());
        // The compaction reads the source with dbPassword and writes the target, whose connection
        // string carries backupPassword.
        jet::JetEngine::CompactDatabase(datafile::ConnectionString(dbPath, dbPassword).toStdString(),
                                        datafile::ConnectionString(target, backupPassword).toStdString());
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcBackup) << "backup failed:" << e.what();
        if (reason)
            *reason = backupFailure(e);
        return false;
    }
}

bool StampProgramBytes(const QString& path, bool disguise, const QString& digest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The header text is converted to Latin-1 and cut to HeaderLength bytes.
    const QByteArray header = (disguise ? datafile::DisguisedHeader() : datafile::EngineHeader())
                                  .toLatin1()
                                  .left(datafile::HeaderLength);
    QByteArray slot(datafile::SlotLength, '\0');
    if (!digest.isEmpty())
        slot = digest.toLatin1().leftJustified(datafile::SlotLength, ' ', true);
    // Evaluation stops at the first seek that fails or short write, and the answer is false.
    return file.seek(datafile::HeaderOffset) && file.write(header) == header.size() &&
           file.seek(datafile::SlotOffset) && file.write(slot) == slot.size() && file.flush();
}

bool PublishAsBackup(const QString& temp, QString& fileName, QString* error)
{
    if (!StampProgramBytes(temp, false, QString())) {
        *error = QStringLiteral("无法写入 ") + temp;
        // The temporary file is removed when stamping fails, so no half-made backup is left
        // behind.
        QFile::remove(temp);
        return false;
    }
    // A backup made within the same second already holds the name; the next second is free.
    QDateTime when = backup::Now();
    QString target;
    do {
        fileName = backup::BackupFileName(when);
        target = backup::BackupFolder() + QLatin1Char('/') + fileName;
        // The search starts at now and adds a second while a name is taken: if the name for second
        // 05 exists, the name for 06 is tried.
        when = when.addSecs(1);
    } while (QFileInfo::exists(target));
    return filereplace::PublishNew(temp, target, error);
}

bool KeepAsBackup(const QString& dbPath, QString& fileName, WorkProgress* progress, QString* error)
{
    // The folder must exist before the temporary file is placed in it.
    if (!backup::EnsureBackupFolder()) {
        *error = QStringLiteral("无法创建备份目录 ") + backup::BackupFolder();
        return false;
    }
    // The temporary name is beside a nominal Bak.Mdb inside the backup folder, so the file is
    // published within the same folder.
    const QString temp = filereplace::TempNameBeside(backup::BackupFolder() + QStringLiteral("/Bak.Mdb"));
    if (progress)
        progress->beginPhase(0, 45, QFileInfo(dbPath).size());
    // The copy is of the file alone: every commit must be in it.
    if (!WithSettledFile(
            dbPath, [&] { return filereplace::CopyToNew(dbPath, temp, progress, error); }, error))
        return false;
    // The copied file is then stamped as a backup and given its free name.
    return PublishAsBackup(temp, fileName, error);
}
