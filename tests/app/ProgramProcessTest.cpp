// SPDX-License-Identifier: MIT
// The real executable: a second copy and a renamed copy are refused.
#include "TempDir.h"
#include "platform/ui/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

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
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.acquire());
    EXPECT_EQ(runToEnd(exe), 0);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))));
}
