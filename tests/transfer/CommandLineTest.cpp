// SPDX-License-Identifier: MIT
// The real program on the command line: --import and --export on its own data file, the report
// with its last line and exit code, the lock of the running program, the access password asked
// on the terminal, and --help.
#include "TempDir.h"
#include "platform/jet/FolderLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// TRANSFER_FIXTURES must be a string literal, since it is pasted into QStringLiteral; the name may
// hold a subfolder, as in folder/网页.
QString fixture(const char* name)
{
    return QStringLiteral(TRANSFER_FIXTURES "/") + QString::fromUtf8(name);
}

// The program and its libraries in a folder of their own, which is then its data folder.
QString installCopy(const TempDir& dir)
{
    // The copies sit in the test's temporary folder, so each test gets its own data file beside
    // its own copy of the program.
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char* lib : {"libScrivletLib.so", "libTraylum32.so"})
        QFile::copy(bin + QLatin1Char('/') + QLatin1String(lib), dir.file(QLatin1String(lib)));
    const QString exe = dir.file(QStringLiteral("Scrivlet"));
    EXPECT_TRUE(QFile::copy(bin + QStringLiteral("/Scrivlet"), exe));
    return exe;
}

struct Outcome
{
    // Stays -1 when the program did not finish within the minute run() allows; run() sets -2 when
    // it ended abnormally rather than by exiting.
    int code = -1;
    QString out, err;
    // Trimming first drops the trailing newline, so for output "x\nimported 1, skipped 0, failed
    // 0\n" the last section is the summary line, not an empty string.
    QString lastLine() const { return out.trimmed().section(u'\n', -1); }
};

Outcome run(const QString& exe, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command line needs no display of its own
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(exe, args);
    // Whatever input is given, such as a password line, goes to standard input, which is then
    // closed so a program reading past it sees end of input instead of waiting.
    p.write(input);
    p.closeWriteChannel();
    Outcome result;
    // After 60 s the process is killed and waited for, and the default Outcome is returned with
    // code -1 and empty output.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return result;
    }
    result.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

} // namespace

// The exit code follows the report: 1 while any item failed, 0 when nothing did, even when every
// note was skipped.
TEST(CommandLine, ImportReportsEndsWithCountsAndFailsWhenAnythingFailed)
{
    TempDir dir;
    const QString exe = installCopy(dir);
    const Outcome damaged = run(exe, {QStringLiteral("--import"), fixture("damaged.enex")});
    EXPECT_EQ(damaged.code, 1) << damaged.err.toStdString();
    EXPECT_EQ(damaged.lastLine(), QStringLiteral("imported 2, skipped 0, failed 2"));
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("broken.png")));
    // The data file is created beside the program copy, in the folder installCopy() made.
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))));

    const Outcome again = run(exe, {QStringLiteral("--import"), fixture("damaged.enex")});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.lastLine(), QStringLiteral("imported 0, skipped 2, failed 0"));

    // A folder path is accepted by --import as a file is, and --category names where its items go.
    const Outcome folder = run(exe, {QStringLiteral("--import"), fixture("folder/网页"),
                                     QStringLiteral("--category"), QStringLiteral("网页/收藏")});
    EXPECT_EQ(folder.code, 0) << folder.err.toStdString();
    EXPECT_EQ(folder.lastLine(), QStringLiteral("imported 3, skipped 0, failed 0"));
}

TEST(CommandLine, ExportThenImportIntoAnotherDataFolderCarriesEveryArticle)
{
    TempDir first, second, out;
    const QString exe = installCopy(first);
    ASSERT_EQ(run(exe, {QStringLiteral("--import"), fixture("pictures.enex")}).code, 0);
    ASSERT_EQ(run(exe, {QStringLiteral("--import"), fixture("pdf.enex")}).code, 0);

    // Exports print the same summary wording as imports; the enex format writes Scrivora.enex into
    // the target folder, which the second data folder then imports.
    const Outcome enex = run(
        exe, {QStringLiteral("--export"), out.path(), QStringLiteral("--format"), QStringLiteral("enex")});
    EXPECT_EQ(enex.code, 0) << enex.err.toStdString();
    EXPECT_EQ(enex.lastLine(), QStringLiteral("imported 2, skipped 0, failed 0"));
    // Without --format the export writes a tree with an index.html; --category limits it to the
    // one article of the pdf category.
    const Outcome tree = run(exe, {QStringLiteral("--export"), out.file(QStringLiteral("tree")),
                                   QStringLiteral("--category"), QStringLiteral("pdf")});
    EXPECT_EQ(tree.lastLine(), QStringLiteral("imported 1, skipped 0, failed 0"));
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("tree/index.html"))));

    const Outcome back =
        run(installCopy(second), {QStringLiteral("--import"), out.file(QStringLiteral("Scrivora.enex"))});
    EXPECT_EQ(back.code, 0) << back.out.toStdString();
    EXPECT_EQ(back.lastLine(), QStringLiteral("imported 2, skipped 0, failed 0"));
}

// Each refused command exits with 2 and names its problem on standard error: no file after
// --import, a file not found, an unknown format, an unknown category.
TEST(CommandLine, WrongArgumentsAndAMissingCategoryAreRefused)
{
    TempDir dir;
    const QString exe = installCopy(dir);
    const struct
    {
        QStringList args;
        QString says;
    } cases[] = {
        {{QStringLiteral("--import")}, QStringLiteral("缺少")},
        {{QStringLiteral("--import"), dir.file(QStringLiteral("nothing.enex"))}, QStringLiteral("找不到")},
        {{QStringLiteral("--export"), dir.file(QStringLiteral("o")), QStringLiteral("--format"),
          QStringLiteral("pdf")},
         QStringLiteral("pdf")},
        {{QStringLiteral("--export"), dir.file(QStringLiteral("o")), QStringLiteral("--category"),
          QStringLiteral("无此类")},
         QStringLiteral("无此类")},
    };
    for (const auto& c : cases) {
        const Outcome result = run(exe, c.args);
        EXPECT_EQ(result.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
    }
}

TEST(CommandLine, WhileTheProgramHoldsTheFolderNothingIsDone)
{
    TempDir dir;
    const QString exe = installCopy(dir);
    // Holding a FolderLock on the data folder stands for the running program; the command then
    // exits with 3 and creates no data file.
    jet::FolderLock running(QFile::encodeName(dir.path()).toStdString());
    ASSERT_TRUE(running.held());
    const Outcome result = run(exe, {QStringLiteral("--import"), fixture("plain.enex")});
    EXPECT_EQ(result.code, 3);
    EXPECT_TRUE(result.err.contains(QStringLiteral("请先退出程序"))) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))));
}

TEST(CommandLine, TheAccessPasswordIsAskedBeforeAnyWork)
{
    TempDir dir;
    const QString exe = installCopy(dir);
    // The first import creates the data file whose password slot is then written.
    ASSERT_EQ(run(exe, {QStringLiteral("--import"), fixture("plain.enex")}).code, 0);
    // The slot holds the MD5 of the password (one byte per character), as the options dialog writes it.
    QFile data(dir.file(QStringLiteral("Scrivlet.Dat")));
    // Opened ReadWrite, the file is overwritten in place at the seek position rather than
    // truncated, so the rest of the data stays as it was.
    ASSERT_TRUE(data.open(QIODevice::ReadWrite));
    ASSERT_TRUE(data.seek(3328));
    data.write(QCryptographicHash::hash("secret", QCryptographicHash::Md5).toHex());
    data.close();

    // With the wrong answer the program exits with 3 before importing anything, so no summary line
    // appears; the right answer lets the same command run.
    const Outcome wrong = run(exe, {QStringLiteral("--import"), fixture("pdf.enex")}, "guess\n");
    EXPECT_EQ(wrong.code, 3);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("密码错误")));
    EXPECT_FALSE(wrong.out.contains(QStringLiteral("imported")));
    const Outcome right = run(exe, {QStringLiteral("--import"), fixture("pdf.enex")}, "secret\n");
    EXPECT_EQ(right.code, 0) << right.err.toStdString();
    EXPECT_EQ(right.lastLine(), QStringLiteral("imported 1, skipped 0, failed 0"));
}

// --help exits with 0, names each option and the summary format, and creates no data file.
TEST(CommandLine, HelpListsTheCommands)
{
    TempDir dir;
    const Outcome help = run(installCopy(dir), {QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    for (const char* word :
         {"--import", "--export", "--format", "--category", "imported N, skipped M, failed K"})
        EXPECT_TRUE(help.out.contains(QLatin1String(word))) << word;
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet.Dat"))));
}
