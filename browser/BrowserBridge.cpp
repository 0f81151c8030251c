// SPDX-License-Identifier: MIT
#include "browser/BrowserBridge.h"

#include "lib/ScrivletLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcBridge, "scrivora.bridge")

namespace bridge {

namespace {

const QString MenuExtKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt");

bool writeJson(const QString& path, const QJsonObject& object)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson());
    return file.commit();
}

QJsonObject manifest(const QString& hostPath)
{
    return {{QStringLiteral("name"), QLatin1String(HostName)},
            {QStringLiteral("description"), QStringLiteral("Scrivora: 把浏览器中选中的内容添加为新文章")},
            {QStringLiteral("path"), hostPath},
            {QStringLiteral("type"), QStringLiteral("stdio")}};
}

} // namespace

void RegisterBrowserMenu(_Scrivlet& lib, const QString& caption, const QString& appPath)
{
    const QString entry = QStringLiteral("添加到") + caption;
    lib.CreateKey(HKEY_CURRENT_USER, MenuExtKey, entry);
    const QString key = MenuExtKey + u'\\' + entry;
    lib.SetKeyValue(HKEY_CURRENT_USER, key, QString(), QString(appPath + QStringLiteral("/AddContent.htm")),
                    REG_SZ);
    lib.SetKeyValue(HKEY_CURRENT_USER, key, QStringLiteral("contexts"), 48, REG_DWORD);
}

QStringList WriteNativeHostManifests(const QString& hostPath, const QString& configHome, const QString& home)
{
    const QString fileName = QLatin1String(HostName) + QStringLiteral(".json");
    QJsonObject chromium = manifest(hostPath);
    chromium.insert(
        QStringLiteral("allowed_origins"),
        QJsonArray{QStringLiteral("chrome-extension://%1/").arg(QLatin1String(ChromiumExtensionId))});
    QJsonObject firefox = manifest(hostPath);
    firefox.insert(QStringLiteral("allowed_extensions"), QJsonArray{QLatin1String(FirefoxExtensionId)});

    const QList<std::pair<QString, QJsonObject>> files = {
        {configHome + QStringLiteral("/chromium/NativeMessagingHosts/") + fileName, chromium},
        {configHome + QStringLiteral("/google-chrome/NativeMessagingHosts/") + fileName, chromium},
        {home + QStringLiteral("/.mozilla/native-messaging-hosts/") + fileName, firefox},
    };
    QStringList failed;
    for (const auto& [path, object] : files) {
        if (!writeJson(path, object)) {
            qCWarning(lcBridge) << "cannot write" << path;
            failed << path;
        }
    }
    return failed;
}

void RegisterBrowserBridge(_Scrivlet& lib, const QString& caption, const QString& appPath)
{
    RegisterBrowserMenu(lib, caption, appPath);
    // The host stays beside the executable even when the data lives elsewhere.
    const QString host = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(HostExecutable);
    WriteNativeHostManifests(host, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             QDir::homePath());
}

} // namespace bridge
