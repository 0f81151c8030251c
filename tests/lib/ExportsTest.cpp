// SPDX-License-Identifier: MIT
// The shared library's binary interface: what it exports, and that a client linked against it
// can create the class and catch the exception its members throw.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

#include "lib/ScrivletLib.h"

TEST(LibraryExports, OnlyTheFactoryAndTheTypeMismatchClass)
{
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        GTEST_SKIP() << "nm (binutils) is not installed";
    QProcess process;
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-C"),
                       QStringLiteral(SCRIVLETLIB_FILE)});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QStringList symbols;
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // "<address> <type> <name>"; the name may hold spaces once demangled.
        const QString name = line.section(u' ', 2);
        if (!name.isEmpty())
            symbols << name;
    }
    EXPECT_TRUE(symbols.contains(QStringLiteral("CreateScrivlet")));
    EXPECT_TRUE(symbols.contains(QStringLiteral("ScrivletSetClock")));
    EXPECT_TRUE(symbols.contains(QStringLiteral("typeinfo for ScrivletTypeMismatch")));
    for (const QString& symbol : symbols) {
        EXPECT_TRUE(symbol == QStringLiteral("CreateScrivlet") ||
                    symbol == QStringLiteral("ScrivletSetClock") ||
                    symbol.contains(QStringLiteral("ScrivletTypeMismatch")))
            << "exported: " << symbol.toStdString();
    }
}

TEST(LibraryExports, ClientCreatesTheClassAndCatchesTheTypeMismatch)
{
    std::unique_ptr<_Scrivlet> scrivlet(CreateScrivlet());
    ASSERT_TRUE(scrivlet);
    EXPECT_EQ(scrivlet->GetIDToStr(QStringLiteral("诗歌[3]*散文[7]*"), 7), QStringLiteral("散文"));
    EXPECT_THROW(scrivlet->GetIDToStr(QStringLiteral("诗歌[x]*"), 7), ScrivletTypeMismatch);
}
