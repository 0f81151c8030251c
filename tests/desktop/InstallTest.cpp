// SPDX-License-Identifier: MIT
// `cmake --install` into a temporary DESTDIR: the tree, its desktop files, and the installed
// program started from its read-only folder.
#include "TempDir.h"
#include "XServer.h"
#include "desktop/DesktopIdentity.h"
#include "platform/jet/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The install prefix handed to cmake. Files land under the DESTDIR folder plus this prefix, but
// the links below must point at the prefix alone, so they resolve once the tree sits at its real
// place.
const QString Prefix = QStringLiteral("/opt/scrivora");
const QString Id = QStringLiteral(SCRIVORA_DESKTOP_ID);

// A code of -1 is the default, for a run that never happened; the icon lookup relies on it when no
// window was found. run sets -2 when the process did not exit normally, for example after being
// killed.
struct Outcome
{
    int code = -1;
    QString output;
};

// An empty environment means inheriting the system one, since a default QProcessEnvironment is
// empty. Both channels are merged so a failure message shows stderr too. After 60 seconds the
// process is killed, then waited for without limit so readAll gets everything it printed; the code
// then comes out as -2.
Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    Outcome r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

// The keys of a desktop entry's main group.
QMap<QString, QString> readEntry(const QString& path)
{
    // A missing or unopenable file gives an empty map, so each value() lookup returns an empty
    // string and the comparisons fail instead of crashing.
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inMain = false;
    for (const QString& line : lines) {
        // A group header turns collection on only for exactly "[Desktop Entry]", so keys of action
        // groups after it are ignored.
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == QStringLiteral("[Desktop Entry]");
        else if (inMain && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// One install for the whole suite; the program folder is read-only afterwards.
class Installed : public ::testing::Test
{
protected:
    // Runs once for the suite. The install's outcome is stored rather than asserted here, and
    // SetUp checks it in every test. Removing SCRIVORA_LINK_PREFIX keeps a value from the caller's
    // environment out of the install, since the tree test expects the links under /usr/local.
    static void SetUpTestSuite()
    {
        dest_ = new TempDir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), dest_->path());
        env.remove(QStringLiteral("SCRIVORA_LINK_PREFIX"));
        install_ = new Outcome(run(QStringLiteral(SCRIVORA_CMAKE),
                                   {QStringLiteral("--install"), QStringLiteral(SCRIVORA_BUILD_DIR),
                                    QStringLiteral("--prefix"), Prefix},
                                   env));
    }
    // The install leaves the program folder read-only, and entries can't be removed from a folder
    // without write permission. The owner's write bit is restored first so that deleting dest_ can
    // clear the tree.
    static void TearDownTestSuite()
    {
        QFile::setPermissions(programDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        delete install_;
        delete dest_;
    }
    // If the install failed, each test stops at once and shows cmake's output.
    void SetUp() override { ASSERT_EQ(install_->code, 0) << install_->output.toStdString(); }

    static QString root() { return dest_->path() + Prefix; }
    // The "/" joins the build-time folder name by string-literal concatenation.
    static QString programDir() { return root() + QStringLiteral("/" SCRIVORA_PROGRAM_DIR); }
    static QString entry()
    {
        return root() + QStringLiteral("/share/applications/") + Id + QStringLiteral(".desktop");
    }
    static QString metainfo()
    {
        return root() + QStringLiteral("/share/metainfo/") + Id + QStringLiteral(".metainfo.xml");
    }
    static QString launcher() { return root() + QStringLiteral("/bin/scrivora"); }

    // XDG_DATA_HOME makes the program's user data folder dataHome/Scrivora. The offscreen platform
    // lets it run without a display; the window test replaces it with xcb.
    static QProcessEnvironment programEnv(const QString& dataHome)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // These are static because SetUpTestSuite is static; they are created there and deleted in
    // TearDownTestSuite.
    static TempDir* dest_;
    static Outcome* install_;
};

TempDir* Installed::dest_ = nullptr;
Outcome* Installed::install_ = nullptr;

} // namespace

TEST_F(Installed, TreeHoldsProgramLibrariesLauncherAndIcons)
{
    for (const char* file : {"Scrivlet", "libScrivletLib.so", "libTraylum32.so"})
        EXPECT_TRUE(QFileInfo(programDir() + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(programDir() + QStringLiteral("/Scrivlet")).isExecutable());
    // The user guide that the help menu opens, with its pictures.
    for (const char* file : {"help/index.html", "help/images/main.png"})
        EXPECT_TRUE(QFileInfo(programDir() + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(launcher()).isExecutable());
    // No write bit for owner, group or others is allowed on the installed program folder.
    EXPECT_FALSE(QFileInfo(programDir()).permissions() &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))
        << "the program folder must stay read-only";

    const QString icons = root() + QStringLiteral("/share/icons/hicolor/");
    EXPECT_TRUE(QFileInfo(icons + QStringLiteral("scalable/apps/") + Id + QStringLiteral(".svg")).isFile());
    // SCRIVORA_ICON_SIZES is a comma-separated list; a size of 48 expects 48x48/apps/<Id>.png
    // measuring 48 by 48. A missing file loads as a null image, whose size fails the comparison.
    for (const QString& size : QStringLiteral(SCRIVORA_ICON_SIZES).split(QLatin1Char(','))) {
        const QImage png(icons + size + QLatin1Char('x') + size + QStringLiteral("/apps/") + Id +
                         QStringLiteral(".png"));
        EXPECT_EQ(png.size(), QSize(size.toInt(), size.toInt())) << size.toStdString();
    }
    EXPECT_TRUE(QFileInfo(entry()).isFile());
    EXPECT_TRUE(QFileInfo(metainfo()).isFile());

    // Menus and icon themes look under /usr/local, not /opt: the desktop files are linked there.
    for (const QString& file :
         QStringList{QStringLiteral("/bin/scrivora"),
                     QStringLiteral("/share/applications/") + Id + QStringLiteral(".desktop"),
                     QStringLiteral("/share/icons/hicolor/48x48/apps/") + Id + QStringLiteral(".png")}) {
        // The links sit under DESTDIR/usr/local, and each must target the same relative path under
        // the bare prefix.
        const QFileInfo link(dest_->path() + QStringLiteral("/usr/local") + file);
        EXPECT_TRUE(link.isSymLink()) << file.toStdString();
        EXPECT_EQ(link.symLinkTarget(), Prefix + file);
    }
}

TEST_F(Installed, DesktopEntryStartsTheLauncherAndMatchesTheWindow)
{
    const QMap<QString, QString> desktop = readEntry(entry());
    // Exec must be the absolute launcher path, because the launcher lives under /opt rather than
    // on a default search path.
    EXPECT_EQ(desktop.value(QStringLiteral("Exec")), Prefix + QStringLiteral("/bin/scrivora"));
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")), Id);
    // The window class the program sets must match StartupWMClass, and its desktop file name must
    // match the entry's id. This is what ties the running windows to this entry.
    EXPECT_EQ(desktop.value(QStringLiteral("StartupWMClass")), identity::WindowClass());
    EXPECT_EQ(identity::DesktopFileName(), Id);
    EXPECT_EQ(desktop.value(QStringLiteral("Categories")), QStringLiteral("Office;Utility;"));
    for (const char* key : {"Name", "Name[zh_CN]", "Comment", "Keywords"})
        EXPECT_FALSE(desktop.value(QLatin1String(key)).isEmpty()) << key;
}

TEST_F(Installed, DesktopEntryValidates)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is optional on the build machine, so its absence skips the test instead of
    // failing it.
    if (tool.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    const Outcome r = run(tool, {entry()});
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    // A zero exit code is not enough: any output mentioning "error" also fails.
    EXPECT_FALSE(r.output.contains(QStringLiteral("error"))) << r.output.toStdString();
}

TEST_F(Installed, MetainfoValidates)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (tool.isEmpty())
        GTEST_SKIP() << "appstreamcli is not installed (package appstream)";
    // --no-net keeps appstreamcli from checking URLs over the network, so the result does not
    // depend on connectivity.
    const Outcome r = run(tool, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo()});
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
}

// Started through a link to its launcher, as from /usr/local/bin: the program finds its folder,
// cannot write there, and keeps its data in the user's data folder.
TEST_F(Installed, ProgramFromReadOnlyFolderKeepsDataInUserFolder)
{
    TempDir home;
    TempDir links;
    // The link lives in a different folder from the launcher, so the program has to resolve it to
    // find its real folder.
    const QString link = links.file(QStringLiteral("scrivora"));
    ASSERT_TRUE(QFile::link(launcher(), link));
    const Outcome r = run(link, {QStringLiteral("--self-test")}, programEnv(home.path()));
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    // With the program folder read-only, both data files must appear in the user folder that
    // programEnv named.
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("Scrivora/Scrivlet.Dat"))).isFile());
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("Scrivora/Config.ini"))).isFile());
    // Nothing, not even the backup folder, may be created next to the program.
    for (const char* name : {"Scrivlet.Dat", "Config.ini", "Backup"})
        EXPECT_FALSE(QFileInfo::exists(programDir() + QLatin1Char('/') + QLatin1String(name))) << name;
}

// One copy per data folder: another copy (here: this test) holding the user's data folder keeps
// the installed program from starting on the same data.
TEST_F(Installed, SecondCopyOnTheSameUserFolderEndsAtOnce)
{
    TempDir home;
    // The data folder is made before locking so the lock has a folder to hold.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Scrivora"))));
    // first holds the lock until the end of the test, so the launched program finds the data
    // folder taken.
    jet::FolderLock first(QFile::encodeName(home.file(QStringLiteral("Scrivora"))).toStdString());
    ASSERT_TRUE(first.held());
    const Outcome r = run(launcher(), {}, programEnv(home.path()));
    // The second copy is expected to exit with code 0 and leave no data file behind, rather than
    // report a failure.
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Scrivora/Scrivlet.Dat"))));
}

// On a real X server the installed program's windows carry the class the desktop entry names and
// an icon, which is how task bars put them under the launcher.
TEST_F(Installed, WindowCarriesTheClassTheDesktopEntryNames)
{
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() || xwininfo.isEmpty() ||
        xprop.isEmpty())
        GTEST_SKIP() << "needs Xvfb (package xvfb), xdotool and xwininfo, xprop (package x11-utils)";

    // XServer starts a private X server for this test; display() gives its display name for
    // DISPLAY.
    const XServer server;
    ASSERT_TRUE(server.running()) << server.problem().toStdString();
    const QString display = server.display();

    TempDir home;
    QProcessEnvironment env = programEnv(home.path());
    // This replaces programEnv's offscreen platform so the program creates real X windows on the
    // test server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The program is started without waiting, since it keeps running; the loop below polls for its
    // window.
    program.start(launcher(), {});

    // xwininfo -tree lists each window as: 0x... "title": ("instance" "class")  geometry
    QProcessEnvironment xenv = QProcessEnvironment::systemEnvironment();
    xenv.insert(QStringLiteral("DISPLAY"), display);
    // Group 1 captures the window id, and group 2 the class of a window whose instance is
    // "Scrivlet".
    const QRegularExpression ours(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"Scrivlet\" \"([^\"]*)\"\\)"));
    QString window, windowClass;
    // Polls up to 200 times at 100 ms, about 20 seconds. The break only leaves the line loop; the
    // outer condition ends the polling once a window is found.
    for (int i = 0; i < 200 && window.isEmpty(); ++i) {
        QThread::msleep(100);
        const Outcome tree = run(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")}, xenv);
        for (const QString& line : tree.output.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = ours.match(line);
            if (m.hasMatch()) {
                window = m.captured(1);
                windowClass = m.captured(2);
                break;
            }
        }
    }
    // When no window was found, a default Outcome with empty output stands in for xprop, so the
    // icon check fails. -len 32 limits how much of the large icon data xprop prints.
    const Outcome icon = window.isEmpty()
                             ? Outcome{}
                             : run(xprop,
                                   {QStringLiteral("-len"), QStringLiteral("32"), QStringLiteral("-id"),
                                    window, QStringLiteral("_NET_WM_ICON")},
                                   xenv);
    // The program is killed and reaped before the assertions, so readAll in the failure message
    // gets all it printed.
    program.kill();
    program.waitForFinished();

    ASSERT_FALSE(window.isEmpty()) << "no window of the program appeared\n"
                                   << program.readAll().toStdString();
    // The expected class is read from the installed entry rather than a constant, so the two must
    // agree.
    EXPECT_EQ(windowClass, readEntry(entry()).value(QStringLiteral("StartupWMClass")));
    EXPECT_TRUE(icon.output.contains(QStringLiteral("_NET_WM_ICON(CARDINAL)"))) << icon.output.toStdString();
}

// `make package`: a Debian package of the same tree whose dependencies name the Qt 6 libraries,
// SQLite, the X11 platform plugin and a Chinese font, with the desktop files linked into /usr.
TEST(Package, DependsOnTheRuntimeAndLinksIntoUsr)
{
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (dpkgDeb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("file")).isEmpty())
        GTEST_SKIP() << "needs dpkg-deb, dpkg-shlibdeps (package dpkg-dev) and file";

    TempDir out;
    // CPack builds a Debian package from the build folder's CPack configuration into the temporary
    // folder.
    const Outcome pack =
        run(QStringLiteral(SCRIVORA_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
             QStringLiteral("--config"), QStringLiteral(SCRIVORA_BUILD_DIR "/CPackConfig.cmake")});
    ASSERT_EQ(pack.code, 0) << pack.output.toStdString();
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("scrivora_*.deb")});
    // Exactly one package file is expected; the pack output explains any other count.
    ASSERT_EQ(debs.size(), 1) << pack.output.toStdString();
    const QString deb = out.file(debs.first());

    // Only the Depends field of the package control data is printed.
    const QString depends = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Depends")}).output;
    for (const char* package :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libsqlite3-0", "qt6-qpa-plugins", "fonts-noto-cjk"})
        EXPECT_TRUE(depends.contains(QLatin1String(package)))
            << package << " missing in " << depends.toStdString();

    const QString contents = run(dpkgDeb, {QStringLiteral("-c"), deb}).output;
    // dpkg-deb -c lists symlinks as "path -> target", so these checks see the /usr links and their
    // absolute /opt targets.
    EXPECT_TRUE(contents.contains(QStringLiteral("./usr/share/applications/") + Id +
                                  QStringLiteral(".desktop -> /opt/scrivora/share/applications/")));
    EXPECT_TRUE(contents.contains(QStringLiteral("./usr/bin/scrivora -> /opt/scrivora/bin/scrivora")));
    // This matches the listing line for the program folder itself: mode dr-xr-xr-x, size 0.
    EXPECT_TRUE(contents.contains(
        QRegularExpression(QStringLiteral("dr-xr-xr-x \\S+ +0 \\S+ \\S+ ./opt/scrivora/lib/scrivora/\n"))))
        << "the program folder must be read-only in the package";
}
