// SPDX-License-Identifier: MIT
#include "platform/datahome/DataHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Warnings and info from this file log under the category name "scrivora.datahome".
Q_LOGGING_CATEGORY(lcDataHome, "scrivora.datahome")

namespace datahome {

bool FolderWritable(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::access(path.constData(), W_OK) != 0)
        return false;
    // Only for the superuser does access() pass regardless of the mode bits, so only then are the
    // bits consulted.
    if (::geteuid() != 0)
        return true;
    struct stat st
    {
    };
    // Example: for root, a folder of mode 0555 gives false and one of 0755 gives true.
    return ::stat(path.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool MakePrivateFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QByteArray path = QFile::encodeName(clean);
    // The parents are made with default permissions; only the last folder is made 0700, by the
    // mkdir below.
    if (!QDir().mkpath(QFileInfo(clean).path()))
        return false;
    // EEXIST is accepted here; the stat below then checks that the path is a folder.
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // One that others may enter is narrowed to its owner; nothing is widened.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.constData(), st.st_mode & S_IRWXU) != 0)
        qCWarning(lcDataHome) << "cannot narrow the permissions of" << clean;
    // Example: a mode of 0755 is narrowed to 0700. A failed chmod is only logged, and the folder
    // still counts as made.
    return true;
}

QString UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Scrivora");
}

Location Choose(const QString& programFolder)
{
    if (FolderWritable(programFolder))
        return {QDir::cleanPath(programFolder), Place::ProgramFolder};
    const QString user = QDir::cleanPath(UserFolder());
    // The user folder is returned even when it could not be made; the failure is only logged.
    if (!MakePrivateFolder(user))
        qCWarning(lcDataHome) << "cannot make the data folder" << user;
    qCInfo(lcDataHome) << "program folder" << programFolder << "is read-only; data lives in" << user;
    return {user, Place::UserFolder};
}

const Location& ForThisProgram()
{
    // Worked out on the first call and reused afterwards, even if permissions change later.
    static const Location where = Choose(QCoreApplication::applicationDirPath());
    return where;
}

QString Statement(const Location& where)
{
    const QString path = QDir::toNativeSeparators(where.path);
    // The sentence is in Chinese and shows the path with native separators.
    if (where.place == Place::ProgramFolder)
        return QStringLiteral("数据保存在程序文件夹：%1").arg(path);
    return QStringLiteral("程序文件夹不可写，数据保存在您的个人文件夹：%1").arg(path);
}

} // namespace datahome
