// SPDX-License-Identifier: MIT
// The real executable: a second copy and a renamed copy are refused; asked to stop, it ends.
#include "TempDir.h"
#include "platform/jet/FolderLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Copies the program and its libraries into a fresh folder under the given executable name.
QString installCopy(const TempDir& dir, const QString& name)
{
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char* lib : {"libScrivletLib.so", "libTraylum32.so"})
        QFile::copy(bin + QLatin1Char('/') + QLatin1String(lib), dir.file(QLatin1String(lib)));
    const QString exe = dir.file(name);
    EXPECT_TRUE(QFile::copy(bin + QStringLiteral("/Scrivlet"), exe));
    return exe;
}

int runToEnd(const QString& exe, const QStringList& args = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(exe, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

// True once the started program has made its data file (it holds the folder by then), within 15 s.
bool waitForDataFile(const TempDir& dir)
{
    for (int i = 0; i < 300 && !QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))); ++i)
        QThread::msleep(50);
    return QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat")));
}

} // namespace

TEST(Program, SelfTestPassesUnderTheNameInCapitals)
{
    TempDir dir;
    EXPECT_EQ(runToEnd(installCopy(dir, QStringLiteral("SCRIVLET")), {QStringLiteral("--self-test")}), 0);
}

TEST(Program, RenamedExecutableStopsWithoutMakingADataFile)
{
    TempDir dir;
    EXPECT_EQ(runToEnd(installCopy(dir, QStringLiteral("Notes"))), 1);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))));
}

TEST(Program, SecondCopyEndsAtOnceAndSilently)
{
    TempDir dir;
    const QString exe = installCopy(dir, QStringLiteral("Scrivlet"));
    jet::FolderLock first(QFile::encodeName(dir.path()).toStdString());
    ASSERT_TRUE(first.held());
    EXPECT_EQ(runToEnd(exe), 0);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))));
}

// The lock belongs to the data folder: a copy of the executable under another accepted name, or a
// hard link to it, is the same program on the same data and is refused while the first one runs.
TEST(Program, CopiesUnderOtherNamesOnTheSameFolderAreRefused)
{
    TempDir dir;
    const QString exe = installCopy(dir, QStringLiteral("Scrivlet"));
    const QString bak = dir.file(QStringLiteral("Scrivlet.bak"));
    ASSERT_TRUE(QFile::copy(exe, bak));
    const QString link = dir.file(QStringLiteral("SCRIVLET.run"));
    ASSERT_EQ(::link(QFile::encodeName(exe).constData(), QFile::encodeName(link).constData()), 0);

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(exe);
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the folder before it makes the data file.
    ASSERT_TRUE(waitForDataFile(dir));
    for (const QString& other : {bak, link})
        EXPECT_EQ(runToEnd(other), 0) << other.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();

    // Once the first copy has ended, the folder is free again.
    jet::FolderLock after(QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(after.held());
}

// The system asks the program to stop (a logout, a shutdown, `kill`): it ends at once and by
// itself, asking nothing, and leaves the folder free.
TEST(Program, AskedToStopItEndsWithoutAQuestion)
{
    TempDir dir;
    const QString exe = installCopy(dir, QStringLiteral("Scrivlet"));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(exe);
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForDataFile(dir));
    QThread::msleep(1500); // the window is up by now
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    jet::FolderLock after(QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(after.held());
}
