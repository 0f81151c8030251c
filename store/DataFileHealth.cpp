// SPDX-License-Identifier: MIT
#include "store/DataFileHealth.h"

#include "platform/jet/FolderLock.h"
#include "platform/jet/Integrity.h"
#include "platform/jet/Jet.h"
#include "platform/profile/Profile.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Log category for the checks and cleanup below. A damaged-file finding is logged as a warning;
// giving way to a writer and each removed leftover are logged as info.
Q_LOGGING_CATEGORY(lcDataHealth, "scrivora.store.health")

namespace {

// Working copies made while making or compacting a data file. RemoveLeftovers deletes each one,
// together with its "-journal" file.
const char* const TransientCopies[] = {"Scrivlet1.Dat", "Scrivlet2.Dat"};

// Tries the write access the engine needs, without changing anything.
bool canWrite(const QString& path, bool folder)
{
    // encodeName gives the path as bytes in the local 8-bit encoding, which is what open and
    // unlink take.
    const QByteArray name = QFile::encodeName(path);
    if (folder) {
        // A folder on a read-only mount, or without write permission, refuses new files: test it
        // with a file that is removed at once.
        const QByteArray probe = name + "/.write-test-" + QByteArray::number(::getpid());
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only permission and read-only errors count as "not writable". Any other failure, such as
        // a missing folder or a full disk, answers true and is left for later work to report.
        if (fd < 0)
            return errno != EACCES && errno != EROFS && errno != EPERM;
        ::close(fd);
        ::unlink(probe.constData());
        return true;
    }
    // Opening read-write tests the permission without writing a byte. Besides the permission and
    // read-only errors, ETXTBSY is also taken as not writable.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno != EACCES && errno != EROFS && errno != EPERM && errno != ETXTBSY;
    ::close(fd);
    return true;
}

} // namespace

namespace {

// Any exception other than a give-way becomes a non-empty problem, so a file that cannot be read
// at all answers Damaged. With giveWay false, an InUse error is Damaged too. On GaveWay `reason`
// is left untouched; otherwise it is always set, and emptied when the file is sound.
DataFileCheck checkDataFile(bool giveWay, QString* reason)
{
    QString problem;
    try {
        problem = QString::fromStdString(jet::CheckDataFile(
            QFile::encodeName(datafile::DataFilePath()).toStdString(), jet::CheckDepth::Quick, giveWay));
    } catch (const jet::Error& e) {
        if (giveWay && e.code() == jet::Error::Code::InUse) {
            qCInfo(lcDataHealth) << "data file check gave way to a writer";
            return DataFileCheck::GaveWay;
        }
        problem = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        problem = QString::fromStdString(e.what());
    }
    if (!problem.isEmpty())
        qCWarning(lcDataHealth) << "data file check:" << problem;
    if (reason)
        *reason = problem;
    return problem.isEmpty() ? DataFileCheck::Sound : DataFileCheck::Damaged;
}

} // namespace

bool DataFileIsSound(QString* reason)
{
    return checkDataFile(false, reason) == DataFileCheck::Sound;
}

DataFileCheck CheckDataFileGivingWay(QString* reason)
{
    return checkDataFile(true, reason);
}

DataFolderHold::DataFolderHold()
    : lock_(std::make_unique<jet::FolderLock>(QFile::encodeName(Global::AppPath()).toStdString()))
{
}

DataFolderHold::~DataFolderHold() = default;

bool DataFolderHold::held() const
{
    return lock_->held();
}

void RemoveLeftovers(const QString& folder)
{
    for (const char* name : TransientCopies) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        // Each copy and its "-journal" file are handled alike. isFile skips folders and missing
        // names, and a removal that fails is passed over silently.
        for (const QString& f : {path, QString(path + QStringLiteral("-journal"))})
            if (QFileInfo(f).isFile() && QFile::remove(f))
                qCInfo(lcDataHealth) << "removed the leftover" << f;
    }
    // Temporary files of ended processes go next: first the engine's data-file copies, then the
    // profile's half-written settings.
    jet::RemoveAbandonedTempFiles(QFile::encodeName(folder).toStdString());
    profile::RemoveAbandonedTempFiles(folder);
}

QString DataFileWriteProblem()
{
    const QString file = QDir::toNativeSeparators(datafile::DataFilePath());
    const QString folder = QDir::toNativeSeparators(Global::AppPath());
    // The file is tested only when it exists; a missing file leaves the answer to the folder test
    // alone. When both are unwritable, the file's message is the one returned.
    if (QFileInfo::exists(file) && !canWrite(file, false))
        return QStringLiteral("数据文件是只读的，无法写入：\n") + file +
               QStringLiteral("\n\n请取消该文件的只读属性（或把它放到可以写入的位置）后再启动程序。");
    if (!canWrite(folder, true))
        return QStringLiteral("数据文件所在的文件夹是只读的，无法写入：\n") + folder +
               QStringLiteral("\n\n请让该文件夹可以写入（或把程序放到可以写入的位置）后再启动程序。");
    return QString();
}
