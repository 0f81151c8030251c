// SPDX-License-Identifier: MIT
#include "browser/BrowserBridge.h"

#include "lib/ScrivletLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcBridge, "scrivora.bridge")

namespace bridge {

namespace {

const QString MenuExtKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt");

// Makes the parent folders first, then writes through QSaveFile, so an existing manifest is
// replaced only when commit succeeds; any failure (folder, open or commit) gives false and leaves
// the old file in place.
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

// The fields shared by both browser families; each caller adds its own allow-list key before
// writing.
QJsonObject manifest(const QString& hostPath)
{
    return {{QStringLiteral("name"), QLatin1String(HostName)},
            {QStringLiteral("description"), QStringLiteral("Scrivora: 把浏览器中选中的内容添加为新文章")},
            {QStringLiteral("path"), hostPath},
            {QStringLiteral("type"), QStringLiteral("stdio")}};
}

QString manifestFileName()
{
    return QLatin1String(HostName) + QStringLiteral(".json");
}

QString chromiumManifest(const QString& configHome, const QString& browser)
{
    return configHome + u'/' + browser + QStringLiteral("/NativeMessagingHosts/") + manifestFileName();
}

QString firefoxManifest(const QString& home)
{
    return home + QStringLiteral("/.mozilla/native-messaging-hosts/") + manifestFileName();
}

// The same three paths that WriteNativeHostManifests writes, so removal looks at exactly the files
// registration could have made.
QStringList manifestFiles(const QString& configHome, const QString& home)
{
    return {chromiumManifest(configHome, QStringLiteral("chromium")),
            chromiumManifest(configHome, QStringLiteral("google-chrome")), firefoxManifest(home)};
}

// Takes browsers away from a host that may not be started: manifests that name it are removed.
void removeManifestsNaming(const QStringList& hostPaths, const QString& configHome, const QString& home)
{
    for (const QString& path : manifestFiles(configHome, home)) {
        QFile file(path);
        // A manifest that is missing or cannot be opened is skipped, not treated as an error.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString named =
            QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("path")).toString();
        file.close();
        // A file is removed only when its "path" matches one of the given host paths exactly, so
        // manifests naming some other host stay untouched.
        if (hostPaths.contains(named) && file.remove())
            qCInfo(lcBridge) << "removed" << path << "which named the host" << named;
    }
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
    QJsonObject chromium = manifest(hostPath);
    // Chromium manifests allow the extension by its origin URL; the Firefox manifest below allows
    // it by extension id.
    chromium.insert(
        QStringLiteral("allowed_origins"),
        QJsonArray{QStringLiteral("chrome-extension://%1/").arg(QLatin1String(ChromiumExtensionId))});
    QJsonObject firefox = manifest(hostPath);
    firefox.insert(QStringLiteral("allowed_extensions"), QJsonArray{QLatin1String(FirefoxExtensionId)});

    const QList<std::pair<QString, QJsonObject>> files = {
        {chromiumManifest(configHome, QStringLiteral("chromium")), chromium},
        {chromiumManifest(configHome, QStringLiteral("google-chrome")), chromium},
        {firefoxManifest(home), firefox},
    };
    QStringList failed;
    // Every path is tried even after a failure; the caller gets the failed paths, empty when all
    // three were written.
    for (const auto& [path, object] : files) {
        if (!writeJson(path, object)) {
            qCWarning(lcBridge) << "cannot write" << path;
            failed << path;
        }
    }
    return failed;
}

// Walks from the host's resolved path up to "/", checking each entry with lstat, and answers a
// user-facing reason on the first unsafe one or an empty string when the whole chain is safe.
QString UnsafeHostReason(const QString& hostPath, uint user)
{
    // Resolving symlinks first means the walk checks the real file and folders; an empty result
    // means the host does not exist.
    const QString real = QFileInfo(hostPath).canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("找不到浏览器助手程序“%1”").arg(hostPath);
    enum class Level { Host, HostFolder, Above };
    Level level = Level::Host;
    for (QString path = real;; path = QFileInfo(path).path()) {
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return QStringLiteral("无法检查“%1”的权限").arg(path);
        // Each entry must belong to the given user or to root.
        if (info.st_uid != user && info.st_uid != 0)
            return QStringLiteral("“%1”属于其他用户").arg(path);
        const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
        // Group- or other-writable entries are refused, except sticky directories above the host's
        // own folder; e.g. a host at /opt/x/host beside a 1777 /tmp passes, but a host directly in
        // /tmp fails because /tmp is then its folder.
        if (othersMayWrite && !(level == Level::Above && sticky))
            return QStringLiteral("“%1”可被其他用户写入").arg(path);
        // The root has been checked by now, so reaching it ends the walk with no reason.
        if (path == QLatin1String("/"))
            return QString();
        // Host, then its folder, then everything above stays Above.
        level = level == Level::Host ? Level::HostFolder : Level::Above;
    }
}

QString RegisterNativeHost(const QString& hostPath, const QString& configHome, const QString& home, uint user)
{
    const QString why = UnsafeHostReason(hostPath, user);
    if (why.isEmpty()) {
        // The manifests name the canonical path, the same file whose chain was just checked.
        WriteNativeHostManifests(QFileInfo(hostPath).canonicalFilePath(), configHome, home);
        return QString();
    }
    qCWarning(lcBridge) << "browser host manifests not written:" << why;
    // Both the given and the resolved path are matched, since earlier manifests may name either.
    removeManifestsNaming({hostPath, QFileInfo(hostPath).canonicalFilePath()}, configHome, home);
    return QStringLiteral("浏览器右键菜单没有设置：%1，让浏览器启动这里的助手程序并不安全。"
                          "请把程序放在只有您自己（或管理员）能写入的文件夹中。")
        .arg(why);
}

QString RegisterBrowserBridge(_Scrivlet& lib, const QString& caption, const QString& appPath)
{
    RegisterBrowserMenu(lib, caption, appPath);
    // The host stays beside the executable even when the data lives elsewhere.
    const QString host = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(HostExecutable);
    // geteuid gives the effective user, the one whose ownership the checks accept.
    return RegisterNativeHost(host, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                              QDir::homePath(), uint(::geteuid()));
}

} // namespace bridge
