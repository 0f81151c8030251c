// SPDX-License-Identifier: MIT
#include "OtherUser.h"

#include <QProcess>
#include <QStandardPaths>

#include <sys/fsuid.h>
#include <unistd.h>

std::optional<bool> NobodyCanRead(const QString& path, QString* why)
{
    if (::geteuid() != 0) {
        *why = QStringLiteral("reading as another account needs root");
        return std::nullopt;
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        *why = QStringLiteral("setpriv is not installed");
        return std::nullopt;
    }
    QProcess cat;
    // 65534 is the uid and gid used here for nobody; clearing the groups keeps root's extra groups
    // from granting access.
    cat.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QStringLiteral("cat"), path});
    if (!cat.waitForFinished(10000)) {
        *why = QStringLiteral("setpriv did not finish");
        return std::nullopt;
    }
    // Only a cat that exited normally with code 0 counts as read; a non-zero exit or a crash gives
    // false.
    return cat.exitStatus() == QProcess::NormalExit && cat.exitCode() == 0;
}

FilesAsNobody::FilesAsNobody()
{
    if (::geteuid() != 0)
        return;
    ::setfsgid(65534);
    ::setfsuid(65534);
    // An invalid number changes nothing and answers the identity in force.
    switched_ = ::setfsuid(uid_t(-1)) == 65534;
}

FilesAsNobody::~FilesAsNobody()
{
    if (!switched_)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}
