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
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened is recorded as a non-fatal failure; the function then returns an
// empty object, so the checks that follow fail instead of crashing.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// SCRIVORA_SOURCE_DIR must be defined at compile time as a string literal; it is pasted in front
// of "/".
QString sourceFile(const QString& relative)
{
    return QStringLiteral(SCRIVORA_SOURCE_DIR "/") + relative;
}

class BrowserMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sets SCRIVORA_REGISTRY to a file inside this test's temporary folder before any registry
        // call.
        qputenv("SCRIVORA_REGISTRY", QFile::encodeName(dir.file(QStringLiteral("hive.ini"))));
    }

    // Reads one named value of the menu entry under the current user. An empty name selects the
    // key's default value, and std::nullopt means the value is absent.
    std::optional<registry::Value> value(const QString& entry, const QString& name)
    {
        return registry::queryValue(
            registry::CurrentUser,
            QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt\\") + entry, name);
    }

    TempDir dir;
    // The library object is owned here and freed after each test.
    std::unique_ptr<_Scrivlet> lib{CreateScrivlet()};
};

TEST_F(BrowserMenuTest, EntryFollowsTheFolderAndEachCaptionKeepsItsOwn)
{
    // Registering the same caption twice with different folders must leave one entry that points
    // at the second folder.
    bridge::RegisterBrowserMenu(*lib, QStringLiteral("Scrivora"), QStringLiteral("/opt/old"));
    bridge::RegisterBrowserMenu(*lib, QStringLiteral("Scrivora"), QStringLiteral("/home/me/moved"));
    const auto path = value(QStringLiteral("添加到Scrivora"), QString());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->type, registry::TypeString);
    EXPECT_EQ(path->text, QStringLiteral("/home/me/moved/AddContent.htm"));
    const auto contexts = value(QStringLiteral("添加到Scrivora"), QStringLiteral("contexts"));
    ASSERT_TRUE(contexts);
    EXPECT_EQ(contexts->type, registry::TypeDword);
    // The contexts value must be stored as a DWORD with exactly this number.
    EXPECT_EQ(contexts->dword, 48u);

    // A second caption makes its own entry; the first caption's entry stays.
    bridge::RegisterBrowserMenu(*lib, QStringLiteral("文章库"), QStringLiteral("/home/me/moved"));
    EXPECT_TRUE(value(QStringLiteral("添加到文章库"), QString()));
    EXPECT_TRUE(value(QStringLiteral("添加到Scrivora"), QString()));
}

TEST(NativeHostManifests, EachBrowserFindsTheHostAndAMovedFolderIsPickedUp)
{
    TempDir dir;
    const QString config = dir.file(QStringLiteral("config"));
    const QString home = dir.file(QStringLiteral("home"));
    // An empty list means every manifest was written. The second call, with another host path,
    // must overwrite the first call's files.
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
    // The manifest under `home` names the extension by its ID in allowed_extensions instead of by
    // an origin.
    const QJsonObject firefox = readJson(home + QStringLiteral("/.mozilla/native-messaging-hosts/") + name);
    EXPECT_EQ(firefox[QStringLiteral("path")].toString(), QStringLiteral("/new/scrivora-capture-host"));
    EXPECT_EQ(firefox[QStringLiteral("allowed_extensions")].toArray(),
              QJsonArray{QLatin1String(bridge::FirefoxExtensionId)});

    // A folder that cannot be made is reported, not fatal.
    QFile blocker(dir.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // `config` is a regular file here, so neither folder under it can be made: that gives two
    // reported problems. The manifest under `home` is still written.
    EXPECT_EQ(bridge::WriteNativeHostManifests(QStringLiteral("/x"), blocker.fileName(), home).size(), 2);
}

// A program folder <base>/above/program with the host in it, each with the given mode.
class HostFolderTest : public ::testing::Test
{
protected:
    // If the temporary folder already fails the host check, every case would be refused because of
    // the temporary folder itself, not the modes under test, so the fixture skips.
    void SetUp() override
    {
        QFile probe(dir.file(QStringLiteral("probe")));
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
        const QString why = bridge::UnsafeHostReason(probe.fileName(), uint(geteuid()));
        if (!why.isEmpty())
            GTEST_SKIP() << "the temporary folder is not private itself: " << why.toStdString();
    }
    // mkpath accepts folders that already exist, so each case reuses the same tree and sets all
    // three modes again.
    void make(mode_t above, mode_t program, mode_t host)
    {
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        QFile file(hostPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(hostPath()).constData(), host), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(programFolder()).constData(), program), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.file(QStringLiteral("above"))).constData(), above), 0);
    }
    QString programFolder() const { return dir.file(QStringLiteral("above/program")); }
    QString hostPath() const { return programFolder() + QStringLiteral("/scrivora-capture-host"); }
    QString manifest() const
    {
        return dir.file(QStringLiteral("config/chromium/NativeMessagingHosts/")) +
               QLatin1String(bridge::HostName) + QStringLiteral(".json");
    }
    // Returns the refusal text; an empty string means the manifests were written.
    QString registerHost()
    {
        return bridge::RegisterNativeHost(hostPath(), dir.file(QStringLiteral("config")),
                                          dir.file(QStringLiteral("home")), uint(geteuid()));
    }
    TempDir dir;
};

TEST_F(HostFolderTest, ManifestsOnlyForAHostThatOnlyItsOwnerOrRootCanWrite)
{
    struct Case
    {
        const char* what;
        mode_t above, program, host;
        // Relative to the temporary folder.
        const char* offender; // "" when the manifests are written
    };
    const Case cases[] = {
        {"private folders", 0755, 0755, 0755, ""},
        {"program folder writable by all", 0755, 0777, 0755, "above/program"},
        {"program folder writable by its group", 0755, 0775, 0755, "above/program"},
        {"program folder sticky, writable by all", 0755, 01777, 0755, "above/program"},
        {"a folder above writable by all", 0777, 0755, 0755, "above"},
        {"a folder above writable by its group", 0775, 0755, 0755, "above"},
        // Like /tmp: others may add entries but cannot rename or replace this user's folder.
        {"a sticky folder above writable by all", 01777, 0755, 0755, ""},
        {"host writable by all", 0755, 0755, 0777, "above/program/scrivora-capture-host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.above, c.program, c.host);
        // The old manifest is removed first, so its presence afterwards shows what this case did.
        QFile::remove(manifest());
        const QString refused = registerHost();
        // An offender of "" is the case where the manifests are written.
        if (*c.offender == 0) {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            EXPECT_EQ(readJson(manifest())[QStringLiteral("path")].toString(), hostPath());
        } else {
            // The refusal quotes the full path of the offending folder or file in “ ” and begins
            // with 浏览器右键菜单没有设置; no manifest is left behind.
            EXPECT_TRUE(refused.contains(QStringLiteral("“") + dir.file(QLatin1String(c.offender)) +
                                         QStringLiteral("”可被其他用户写入")))
                << refused.toStdString();
            EXPECT_TRUE(refused.startsWith(QStringLiteral("浏览器右键菜单没有设置")));
            EXPECT_FALSE(QFile::exists(manifest()));
        }
    }
}

TEST_F(HostFolderTest, AFolderOfAnotherUserIsRefusedAndOldManifestsNamingTheHostRemoved)
{
    make(0755, 0755, 0755);
    ASSERT_TRUE(registerHost().isEmpty());
    ASSERT_TRUE(QFile::exists(manifest()));
    // The folder opened to others later: the browsers no longer start what others could replace.
    ASSERT_EQ(::chmod(QFile::encodeName(programFolder()).constData(), 0777), 0);
    // Registering again with an open program folder refuses, and it also deletes the manifests
    // already written for both kinds of browser.
    EXPECT_FALSE(registerHost().isEmpty());
    EXPECT_FALSE(QFile::exists(manifest()));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("home/.mozilla/native-messaging-hosts/")) +
                               QLatin1String(bridge::HostName) + QStringLiteral(".json")));

    // The folder's mode is restored first, so the next refusal can come only from its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(programFolder()).constData(), 0755), 0);
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const QByteArray folder = QFile::encodeName(programFolder());
    // Changing a folder's owner works only as root, which is why the test skips otherwise.
    ASSERT_EQ(::chown(folder.constData(), 4321, 4321), 0);
    EXPECT_TRUE(registerHost().contains(QStringLiteral("属于其他用户")));
    // Root's own folders count as safe.
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
    EXPECT_TRUE(registerHost().isEmpty());
}

TEST(Extension, IdentityMenuAndHostMatchTheProgram)
{
    // The manifest format version must be 3.
    const QJsonObject manifest = readJson(sourceFile(QStringLiteral("browser/extension/manifest.json")));
    EXPECT_EQ(manifest[QStringLiteral("manifest_version")].toInt(), 3);
    // Chromium derives the extension's ID from its key: the hex of the key's SHA-256, a-p for 0-f.
    const QByteArray key = QByteArray::fromBase64(manifest[QStringLiteral("key")].toString().toLatin1());
    // The first 32 hex digits of the hash are mapped 0→a … 9→j, a→k … f→p. For example, the digits
    // "0f9" become "apj".
    QByteArray id = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    for (char& c : id)
        c = char('a' + (c <= '9' ? c - '0' : c - 'a' + 10));
    EXPECT_EQ(id, QByteArray(bridge::ChromiumExtensionId));
    // The Firefox-side ID in the manifest must equal the one written into the host manifest.
    EXPECT_EQ(
        manifest[QStringLiteral("browser_specific_settings")][QStringLiteral("gecko")][QStringLiteral("id")],
        QLatin1String(bridge::FirefoxExtensionId));

    QFile script(sourceFile(QStringLiteral("browser/extension/background.js")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(script.readAll());
    // The menu titles in the script are built from the program's own caption, and the host name
    // matches the one in the native manifests.
    EXPECT_TRUE(source.contains(QStringLiteral("const MENU_TITLE = \"添加到") + FrmMain::Caption() + u'"'));
    EXPECT_TRUE(source.contains(QStringLiteral("const HOST = \"") + QLatin1String(bridge::HostName) + u'"'));
    EXPECT_TRUE(source.contains(QStringLiteral("contexts: [\"selection\", \"link\"]")));
    EXPECT_TRUE(
        source.contains(QStringLiteral("const PAGE_MENU_TITLE = \"保存整页到") + FrmMain::Caption() + u'"'));
    // Readability comes with its licence.
    EXPECT_TRUE(QFile::exists(sourceFile(QStringLiteral("browser/extension/vendor/Readability.js"))));
    EXPECT_TRUE(QFile::exists(sourceFile(QStringLiteral("browser/extension/vendor/Readability.LICENSE.md"))));
    // The host must not be found when the library looks for the running program.
    EXPECT_FALSE(QString::fromLatin1(bridge::HostExecutable)
                     .contains(QStringLiteral("scrivlet"), Qt::CaseInsensitive));
}

// ReadFrame calls the reader with a buffer and the number of bytes it still wants. The reader
// returns how many it copied, and 0 ends the input.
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

// Four bytes of the length in this machine's byte order, with nothing after them: a frame header
// alone.
QByteArray lengthOnly(quint32 length)
{
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length);
}

TEST(NativeFrame, CarriesSelectionsOfTensOfMegabytesAndRefusesMoreThanTheBrowserSends)
{
    QString text;
    // Paragraphs are added until the text passes 20 Mi characters. The mix of Chinese and ASCII
    // makes the UTF-8 frame longer still.
    for (int i = 0; text.size() < 20 * 1024 * 1024; ++i)
        text += QStringLiteral("<p>第%1段 paragraph of a long page &amp; more</p>\n").arg(i);
    const QByteArray frame = bridge::EncodeFrame(
        QJsonDocument(QJsonObject{{QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact));
    ASSERT_GT(frame.size(), 20 * 1024 * 1024);
    qsizetype at = 0;
    const bridge::Frame read = bridge::ReadFrame([&](char* into, qint64 size) -> qint64 {
        // Each piece is the smallest of what was asked, 65536 bytes, and what is left. Once
        // everything is handed over, the piece is 0 and the input ends.
        const qint64 piece = std::min<qint64>({size, 65536, frame.size() - at}); // a pipe's share
        std::memcpy(into, frame.constData() + at, size_t(piece));
        at += piece;
        return piece;
    });
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // == is used instead of EXPECT_EQ so that a failure prints the length, not 20 MB of text.
    EXPECT_TRUE(read.text == text) << read.text.size() << " characters read";

    // Past the browser's own limit the length alone refuses it; nothing more is read.
    const QByteArray header = lengthOnly(bridge::MaxFrameBytes + 1);
    qint64 asked = 0;
    const bridge::Frame over = bridge::ReadFrame([&](char* into, qint64 size) -> qint64 {
        const qint64 piece = std::min<qint64>(size, header.size() - asked);
        std::memcpy(into, header.constData() + asked, size_t(piece));
        asked += piece;
        return piece;
    });
    EXPECT_FALSE(over.ok);
    // Only the 4 header bytes were handed over: the length was refused before any body was read.
    EXPECT_EQ(asked, 4);
    EXPECT_GE(bridge::MaxFrameBytes, 64u * 1024 * 1024);
}

// One click on the extension's menu entry in a stand-in browser: what went to the host, and what
// the user saw.
QJsonObject clickExtension(const QJsonObject& scenario)
{
    // In a file: a scenario with large pictures is longer than a command line may be.
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(QJsonDocument(scenario).toJson(QJsonDocument::Compact));
    file.flush();
    QProcess node;
    node.start(QStandardPaths::findExecutable(QStringLiteral("node")),
               {sourceFile(QStringLiteral("tests/capture/ExtensionHarness.js")),
                sourceFile(QStringLiteral("browser/extension/background.js")), u'@' + file.fileName()});
    // Waits a bounded time; a run that does not finish counts as a failure, not as a hang.
    EXPECT_TRUE(node.waitForFinished(60000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

TEST(Extension, TheUserHearsWhatBecameOfEveryCaptureLargeOrNot)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node is not installed: the extension's script is not run";
    constexpr int MB = 1024 * 1024;
    // The two host replies used below: one accepting the capture, one saying the program is not
    // running.
    const QJsonObject waiting{{QStringLiteral("ok"), true},
                              {QStringLiteral("state"), QStringLiteral("category")},
                              {QStringLiteral("message"), QStringLiteral("等待选择类别")}};
    const QJsonObject notRunning{{QStringLiteral("ok"), false},
                                 {QStringLiteral("state"), QStringLiteral("not-running")},
                                 {QStringLiteral("message"), QStringLiteral("没有运行")}};
    struct Case
    {
        const char* what;
        int htmlBytes, plainBytes;
        QJsonObject reply;
        QString error;
        int sentBytes; // -1: nothing sent
        QString says;
        bool failure;
    };
    // htmlBytes and plainBytes are the sizes of the selection's HTML and plain forms. The cases
    // place the script's size limit between 20 MB and 65 MB: 65 MB of HTML falls back to 1 MB of
    // plain text, and when both forms are over the limit nothing is sent and the user is told it
    // was 超过.
    const Case cases[] = {
        {"the host's answer", 1000, 10, waiting, QString(), 1000, QStringLiteral("等待选择类别"), false},
        {"the host's refusal", 1000, 10, notRunning, QString(), 1000, QStringLiteral("没有运行"), true},
        {"20 MB of HTML goes as HTML", 20 * MB, MB, waiting, QString(), 20 * MB,
         QStringLiteral("等待选择类别"), false},
        {"HTML past the limit goes as plain text", 65 * MB, MB, waiting, QString(), MB,
         QStringLiteral("等待选择类别"), false},
        {"too large even as plain text", 70 * MB, 65 * MB, waiting, QString(), -1, QStringLiteral("超过"),
         true},
        {"no host installed", 10, 10, QJsonObject(),
         QStringLiteral("Specified native messaging host not found."), 10,
         QStringLiteral("请先运行一次 Scrivora"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject scenario{{QStringLiteral("htmlBytes"), c.htmlBytes},
                             {QStringLiteral("plainBytes"), c.plainBytes},
                             {QStringLiteral("reply"), c.reply}};
        // An error is added only where it is set; it stands for the browser's failure to find any
        // host, which must lead to a note to run the program first.
        if (!c.error.isEmpty())
            scenario.insert(QStringLiteral("error"), c.error);
        const QJsonObject seen = clickExtension(scenario);
        if (c.sentBytes < 0) {
            EXPECT_TRUE(seen[QStringLiteral("sent")].isNull());
        } else {
            EXPECT_EQ(seen[QStringLiteral("sent")][QStringLiteral("host")].toString(),
                      QLatin1String(bridge::HostName));
            EXPECT_EQ(seen[QStringLiteral("sent")][QStringLiteral("bytes")].toInt(), c.sentBytes);
        }
        const QJsonArray shown = seen[QStringLiteral("notifications")].toArray();
        // Each click gives exactly one notification; its title contains 没有添加 exactly when the
        // capture failed.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0][QStringLiteral("message")].toString().contains(c.says))
            << shown[0][QStringLiteral("message")].toString().toStdString();
        EXPECT_EQ(shown[0][QStringLiteral("title")].toString().contains(QStringLiteral("没有添加")),
                  c.failure);
    }
}

// The pictures of a selection travel inside its HTML: fetched by the page where it can, else by the
// extension with the page as referrer; one past the size limit, or that no one could fetch, keeps
// its web address, and the user is told. Title and address lead the payload.
TEST(Extension, PicturesTitleAndAddressGoWithTheSelection)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node is not installed: the extension's script is not run";
    const QString big = QString(48 * 1024 * 1024, u'A'); // 48 MB of base64: one such picture fits, not two
    // Five pictures. 0 comes from the page. 1 fails in the page but is fetched by the extension. 2
    // fails both ways and keeps its address. 3 is 48 MB and fits. 4 is another 48 MB, would pass
    // the limit, and keeps its address.
    const QJsonObject scenario{
        {QStringLiteral("plainBytes"), 3},
        {QStringLiteral("echo"), true},
        {QStringLiteral("reply"),
         QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("message"), QStringLiteral("已打开")}}},
        {QStringLiteral("collect"),
         QJsonObject{
             {QStringLiteral("html"),
              QStringLiteral("<p>图</p><img src=\"scrivora-pending:0\"><img src=\"scrivora-pending:1\">"
                             "<img src=\"scrivora-pending:2\"><img src=\"scrivora-pending:3\"><img "
                             "src=\"scrivora-pending:4\">")},
             {QStringLiteral("title"), QStringLiteral("标题 \"引号\"")},
             {QStringLiteral("source"), QStringLiteral("http://page.test/a?b=1&c=2")},
             {QStringLiteral("addresses"),
              QJsonArray{QStringLiteral("http://page.test/0.png"), QStringLiteral("http://pics.test/1.webp"),
                         QStringLiteral("http://pics.test/2.png"), QStringLiteral("http://page.test/3.png"),
                         QStringLiteral("http://page.test/4.png")}}}},
        {QStringLiteral("inPage"),
         QJsonArray{
             QJsonObject{{QStringLiteral("data"), QStringLiteral("data:image/png;base64,AAAA")}},
             QJsonObject{{QStringLiteral("error"), QStringLiteral("cors")}},
             QJsonObject{{QStringLiteral("error"), QStringLiteral("cors")}},
             QJsonObject{{QStringLiteral("data"), QString(QStringLiteral("data:image/png;base64,") + big)}},
             QJsonObject{{QStringLiteral("data"), QString(QStringLiteral("data:image/gif;base64,") + big)}}}},
        {QStringLiteral("elsewhere"),
         QJsonObject{{QStringLiteral("http://pics.test/1.webp"),
                      QJsonArray{QStringLiteral("image/webp"), QStringLiteral("UklGRgAAAABXRUJQ")}}}},
    };
    const QJsonObject seen = clickExtension(scenario);
    const QString text = seen[QStringLiteral("sent")][QStringLiteral("text")].toString();
    // The title and the source address come first as meta tags, with quotes and & escaped as
    // &quot; and &amp;.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "<meta name=\"scrivora-title\" content=\"标题 &quot;引号&quot;\">\n"
        "<meta name=\"scrivora-source\" content=\"http://page.test/a?b=1&amp;c=2\">\n<p>图</p>")))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"data:image/png;base64,AAAA\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"data:image/webp;base64,UklGRgAAAABXRUJQ\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"http://pics.test/2.png\">")));
    // The echoed text shows a long base64 body as its length in angle brackets, here 48 × 1024 ×
    // 1024 = 50331648.
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"data:image/png;base64,<%1>\">").arg(big.size())));
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"http://page.test/4.png\">")));
    EXPECT_LE(seen[QStringLiteral("sent")][QStringLiteral("bytes")].toInt(), 64 * 1024 * 1024);
    // The extension's own fetch carried the page as referrer, and the rule went away after.
    const QJsonArray rules = seen[QStringLiteral("rules")].toArray();
    // Two rule updates: the first adds a rule whose request header value is the page address, and
    // the second only takes it away.
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0][QStringLiteral("addRules")][0][QStringLiteral("action")]
                   [QStringLiteral("requestHeaders")][0][QStringLiteral("value")]
                       .toString(),
              QStringLiteral("http://page.test/a?b=1&c=2"));
    EXPECT_TRUE(rules[1][QStringLiteral("addRules")].isUndefined());
    const QString told = seen[QStringLiteral("notifications")][0][QStringLiteral("message")].toString();
    // The notification counts each kind of picture left as a web address: 1 over the size limit
    // and 1 that could not be fetched.
    EXPECT_TRUE(told.contains(QStringLiteral("1 张图片超出大小限制"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("1 张图片无法取得"))) << told.toStdString();
}

TEST(WindowSystem, WaylandSessionsRunThroughXWaylandUnlessAPlatformWasChosen)
{
    // Both variables are saved and put back after the loop. EXPECT failures do not return early,
    // so the restore always runs.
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
    // Under Wayland with nothing chosen, xcb is set. A variable the user already set is kept. A
    // -platform option leaves the variable empty. Outside Wayland nothing is set.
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
        // argc 3 lets the function see "-platform wayland"; argc 1 hides the option.
        PreferX11WindowSystem(c.withOption ? 3 : 1, argv);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
    }
    qputenv("WAYLAND_DISPLAY", savedWayland);
    qputenv("QT_QPA_PLATFORM", savedPlatform);
}

class ProcessListTest : public ::testing::Test
{
protected:
    // Makes a fake process folder under the temporary root, with an "exe" link to the given path,
    // as the root's layout expects.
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
    // A folder whose name is not a number is not a process, even though its executable is named
    // Scrivlet.
    process(QStringLiteral("not-a-pid"), QStringLiteral("/opt/Scrivlet"));
    // The folder's name plays no part, nor does a short name the kernel keeps beside it.
    process(QStringLiteral("2"), QStringLiteral("/home/scrivlet/bin/editor"));
    QFile comm(dir.file(QStringLiteral("2/comm")));
    ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
    comm.write("Scrivlet\n");
    comm.close();
    // Only the base name of the executable counts, so nothing here is found.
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
        // QFile::link fails when the link already exists, so the previous case's link is removed
        // first.
        QFile::remove(dir.file(QStringLiteral("3/exe")));
        process(QStringLiteral("3"), QLatin1String(c.executable));
        EXPECT_EQ(scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), dir.path()), c.found);
    }
    // A root folder that does not exist gives false rather than an error.
    EXPECT_FALSE(scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), dir.file(QStringLiteral("missing"))));
}

TEST(ProcessList, FindsThisTestProgramByItsFullName)
{
    // /proc/<pid>/comm would cut this name at 15 characters.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_GT(name.size(), 15);
    // The name is longer than 15 characters, so its last six characters reach past where comm
    // would stop. Upper-casing them checks that letter case is ignored.
    EXPECT_TRUE(scrivlet::IsProcessRunning(name.right(6).toUpper(), QStringLiteral("/proc")));
    EXPECT_FALSE(
        scrivlet::IsProcessRunning(QStringLiteral("no-such-program-anywhere"), QStringLiteral("/proc")));
}

} // namespace
