// SPDX-License-Identifier: MIT
#include "store/OwnerOnly.h"

#include "store/Backup.h"
#include "store/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcOwnerOnly, "scrivora.store.owneronly")

namespace owneronly {

// Both stat and chmod follow symbolic links. A missing file counts as success, while any other
// stat failure returns false. Sockets, devices and pipes are left alone.
bool Narrow(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return true;
    const mode_t others = S_IRWXG | S_IRWXO;
    // Nothing to do when group and others have no bits at all.
    if ((st.st_mode & others) == 0)
        return true;
    // Keeps the owner's bits and the special bits and drops the rest. For example 0664 becomes
    // 0600 and 0755 becomes 0700.
    if (::chmod(name.constData(), st.st_mode & 07777 & ~others) != 0) {
        qCWarning(lcOwnerOnly) << "cannot narrow the permissions of" << path << std::strerror(errno);
        return false;
    }
    qCInfo(lcOwnerOnly) << "made" << path << "readable by its owner only";
    return true;
}

// Results of Narrow are ignored, so one failure does not stop the rest. The backup folder is not
// walked recursively: only plain and hidden files directly inside it are narrowed.
void NarrowCollectionFiles(const QString& configFile)
{
    const QString data = datafile::DataFilePath();
    // The data file itself (empty suffix) and the side files an engine keeps next to it. Any of
    // these that do not exist are skipped as successes.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        Narrow(data + QLatin1String(suffix));
    Narrow(configFile);
    const QString backups = backup::BackupFolder();
    if (!QFileInfo(backups).isDir())
        return;
    Narrow(backups);
    for (const QFileInfo& f : QDir(backups).entryInfoList(QDir::Files | QDir::Hidden))
        Narrow(f.filePath());
}

} // namespace owneronly
