// SPDX-License-Identifier: MIT
// The browser road: the registry entry, the native-messaging manifests, the message frames, the
// extension's identity and menu, and the process list the library searches.
#include "TempDir.h"
#include "app/mainwindow/FrmMain.h"
#include "browser/BrowserBridge.h"
#include "browser/NativeFrame.h"
#include "lib/ProcessList.h"
#include "lib/ScrivletLib.h"
#include "platform/registry/Registry.h"
#include "platform/ui/WindowSystem.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString sourceFile(const QString& relative)
{
    return QStringLiteral(SCRIVORA_SOURCE_DIR "/") + relative;
}

class BrowserMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("SCRIVORA_REGISTRY", QFile::encodeName(dir.file(QStringLiteral("hive.ini"))));
    }

    std::optional<registry::Value> value(const QString& entry, const QString& name)
    {
        return registry::queryValue(
            registry::CurrentUser,
            QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt\\") + entry, name);
    }

    TempDir dir;
    std::unique_ptr<_Scrivlet> lib{CreateScrivlet()};
};

TEST_F(BrowserMenuTest, EntryFollowsTheFolderAndEachCaptionKeepsItsOwn)
{
    bridge::RegisterBrowserMenu(*lib, QStringLiteral("Scrivora"), QStringLiteral("/opt/old"));
    bridge::RegisterBrowserMenu(*lib, QStringLiteral("Scrivora"), QStringLiteral("/home/me/moved"));
    const auto path = value(QStringLiteral("添加到Scrivora"), QString());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->type, registry::TypeString);
    EXPECT_EQ(path->text, QStringLiteral("/home/me/moved/AddContent.htm"));
    const auto contexts = value(QStringLiteral("添加到Scrivora"), QStringLiteral("contexts"));
    ASSERT_TRUE(contexts);
    EXPECT_EQ(contexts->type, registry::TypeDword);
    EXPECT_EQ(contexts->dword, 48u);

    bridge::RegisterBrowserMenu(*lib, QStringLiteral("文章库"), QStringLiteral("/home/me/moved"));
    EXPECT_TRUE(value(QStringLiteral("添加到文章库"), QString()));
    EXPECT_TRUE(value(QStringLiteral("添加到Scrivora"), QString()));
}

TEST(NativeHostManifests, EachBrowserFindsTheHostAndAMovedFolderIsPickedUp)
{
    TempDir dir;
    const QString config = dir.file(QStringLiteral("config"));
    const QString home = dir.file(QStringLiteral("home"));
    EXPECT_TRUE(bridge::WriteNativeHostManifests(QStringLiteral("/old/scrivora-capture-host"), config, home)
                    .isEmpty());
    EXPECT_TRUE(bridge::WriteNativeHostManifests(QStringLiteral("/new/scrivora-capture-host"), config, home)
                    .isEmpty());

    const QString name = QLatin1String(bridge::HostName) + QStringLiteral(".json");
    const QString origin =
        QStringLiteral("chrome-extension://%1/").arg(QLatin1String(bridge::ChromiumExtensionId));
    const QStringList chromiumFiles = {config + QStringLiteral("/chromium/NativeMessagingHosts/") + name,
                                       config + QStringLiteral("/google-chrome/NativeMessagingHosts/") +
                                           name};
    for (const QString& chromium : chromiumFiles) {
        const QJsonObject manifest = readJson(chromium);
        EXPECT_EQ(manifest[QStringLiteral("name")].toString(), QLatin1String(bridge::HostName));
        EXPECT_EQ(manifest[QStringLiteral("path")].toString(), QStringLiteral("/new/scrivora-capture-host"));
        EXPECT_EQ(manifest[QStringLiteral("type")].toString(), QStringLiteral("stdio"));
        EXPECT_EQ(manifest[QStringLiteral("allowed_origins")].toArray(), QJsonArray{origin});
    }
    const QJsonObject firefox = readJson(home + QStringLiteral("/.mozilla/native-messaging-hosts/") + name);
    EXPECT_EQ(firefox[QStringLiteral("path")].toString(), QStringLiteral("/new/scrivora-capture-host"));
    EXPECT_EQ(firefox[QStringLiteral("allowed_extensions")].toArray(),
              QJsonArray{QLatin1String(bridge::FirefoxExtensionId)});

    // A folder that cannot be made is reported, not fatal.
    QFile blocker(dir.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_EQ(bridge::WriteNativeHostManifests(QStringLiteral("/x"), blocker.fileName(), home).size(), 2);
}

TEST(Extension, IdentityMenuAndHostMatchTheProgram)
{
    const QJsonObject manifest = readJson(sourceFile(QStringLiteral("browser/extension/manifest.json")));
    EXPECT_EQ(manifest[QStringLiteral("manifest_version")].toInt(), 3);
    // Chromium derives the extension's ID from its key: the hex of the key's SHA-256, a-p for 0-f.
    const QByteArray key = QByteArray::fromBase64(manifest[QStringLiteral("key")].toString().toLatin1());
    QByteArray id = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    for (char& c : id)
        c = char('a' + (c <= '9' ? c - '0' : c - 'a' + 10));
    EXPECT_EQ(id, QByteArray(bridge::ChromiumExtensionId));
    EXPECT_EQ(
        manifest[QStringLiteral("browser_specific_settings")][QStringLiteral("gecko")][QStringLiteral("id")],
        QLatin1String(bridge::FirefoxExtensionId));

    QFile script(sourceFile(QStringLiteral("browser/extension/background.js")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(script.readAll());
    EXPECT_TRUE(source.contains(QStringLiteral("const MENU_TITLE = \"添加到") + FrmMain::Caption() + u'"'));
    EXPECT_TRUE(source.contains(QStringLiteral("const HOST = \"") + QLatin1String(bridge::HostName) + u'"'));
    EXPECT_TRUE(source.contains(QStringLiteral("contexts: [\"selection\", \"link\"]")));
    // The host must not be found when the library looks for the running program.
    EXPECT_FALSE(QString::fromLatin1(bridge::HostExecutable)
                     .contains(QStringLiteral("scrivlet"), Qt::CaseInsensitive));
}

TEST(NativeFrame, ReadsAMessageThatArrivesInPieces)
{
    const QByteArray frame = bridge::EncodeFrame(R"({"text":"片段 \"quoted\" <b>x</b>"})");
    qsizetype at = 0;
    const bridge::Frame read = bridge::ReadFrame([&](char* into, qint64 size) -> qint64 {
        if (at >= frame.size() || size <= 0)
            return 0;
        *into = frame[at++]; // one byte at a time, as a pipe may deliver it
        return 1;
    });
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.text, QStringLiteral("片段 \"quoted\" <b>x</b>"));
}

TEST(WindowSystem, WaylandSessionsRunThroughXWaylandUnlessAPlatformWasChosen)
{
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
    char program[] = "Scrivlet";
    char option[] = "-platform";
    char value[] = "wayland";
    struct Case
    {
        const char* what;
        const char* wayland;
        const char* platform;
        bool withOption;
        const char* expected;
    };
    const Case cases[] = {
        {"Wayland, nothing chosen", "wayland-0", "", false, "xcb"},
        {"Wayland, variable chosen", "wayland-0", "wayland", false, "wayland"},
        {"Wayland, option chosen", "wayland-0", "", true, ""},
        {"X11 session", "", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        qputenv("QT_QPA_PLATFORM", c.platform);
        char* argv[] = {program, option, value, nullptr};
        PreferX11WindowSystem(c.withOption ? 3 : 1, argv);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
    }
    qputenv("WAYLAND_DISPLAY", savedWayland);
    qputenv("QT_QPA_PLATFORM", savedPlatform);
}

class ProcessListTest : public ::testing::Test
{
protected:
    void process(const QString& pid, const QString& executable)
    {
        ASSERT_TRUE(QDir().mkpath(dir.file(pid)));
        ASSERT_TRUE(QFile::link(executable, dir.file(pid + QStringLiteral("/exe"))));
    }
    TempDir dir;
};

TEST_F(ProcessListTest, TheExecutablesBaseNameContainsTheWordInAnyCase)
{
    process(QStringLiteral("1"), QStringLiteral("/usr/lib/systemd/systemd"));
    process(QStringLiteral("not-a-pid"), QStringLiteral("/opt/Scrivlet"));
    // The folder's name plays no part, nor does a short name the kernel keeps beside it.
    process(QStringLiteral("2"), QStringLiteral("/home/scrivlet/bin/editor"));
    QFile comm(dir.file(QStringLiteral("2/comm")));
    ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
    comm.write("Scrivlet\n");
    comm.close();
    EXPECT_FALSE(scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), dir.path()));

    struct Case
    {
        const char* executable;
        bool found;
    };
    const Case cases[] = {
        {"/opt/app/Scrivlet", true},
        {"/opt/app/SCRIVLET.bin", true},
        {"/opt/app/my-scrivLet-helper (deleted)", true},
        {"/opt/app/Scriv-let", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        QFile::remove(dir.file(QStringLiteral("3/exe")));
        process(QStringLiteral("3"), QLatin1String(c.executable));
        EXPECT_EQ(scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), dir.path()), c.found);
    }
    EXPECT_FALSE(scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), dir.file(QStringLiteral("missing"))));
}

TEST(ProcessList, FindsThisTestProgramByItsFullName)
{
    // /proc/<pid>/comm would cut this name at 15 characters.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_GT(name.size(), 15);
    EXPECT_TRUE(scrivlet::IsProcessRunning(name.right(6).toUpper(), QStringLiteral("/proc")));
    EXPECT_FALSE(
        scrivlet::IsProcessRunning(QStringLiteral("no-such-program-anywhere"), QStringLiteral("/proc")));
}

} // namespace
