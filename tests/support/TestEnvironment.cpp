// SPDX-License-Identifier: MIT
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

void IsolateUserFiles(const QTemporaryDir& userFolder)
{
    qputenv("SCRIVORA_TEST", "1");
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir::homePath() + QStringLiteral("/.cache")));
    qputenv("SCRIVORA_REGISTRY", QFile::encodeName(userFolder.filePath(QStringLiteral("registry.ini"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userFolder.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(userFolder.path()));
    // The runtime folder, where the capture leaves its receipts; private to the user, as it must be.
    const QString runtime = userFolder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}
