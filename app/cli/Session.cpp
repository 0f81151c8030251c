// SPDX-License-Identifier: MIT
#include "app/cli/Commands.h"

#include "app/startup/ProgramStart.h"
#include "lib/ScrivletLib.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/DataFileHealth.h"
#include "store/Global.h"
#include "store/Schema.h"
#include "store/SchemaVersion.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace cli {

// The data folder's lock is held as long as this object lives.
struct Session::Hold
{
    DataFolderHold lock;
};

std::optional<QString> optionValue(const QStringList& arguments, const QString& option, QString* error)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size() || arguments[at + 1].startsWith(QLatin1String("--"))) {
        *error = QStringLiteral("%1 后面缺少参数").arg(option);
        return std::nullopt;
    }
    return arguments[at + 1];
}

void out(const QString& line)
{
    // The text is sent as UTF-8 and flushed after each line, so lines on standard output and
    // standard error appear in the order they were written.
    std::fputs(QString(line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void err(const QString& line)
{
    std::fputs(QString(line + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString readPassword(const QString& prompt)
{
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards anything typed before the prompt, so text typed ahead is not taken as
        // the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // At the end of input readLine returns an empty string, which is then compared like any other
    // password.
    QTextStream input(stdin);
    const QString line = input.readLine();
    if (terminal) {
        // The saved settings are restored before returning; the newline stands in for the Enter
        // that was not echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

Session::Session() = default;

// Deleting the hold releases the lock. When open was never called, hold_ is still null and
// deleting it does nothing.
Session::~Session()
{
    delete hold_;
}

bool Session::open()
{
    // The lock is taken in open, not in the constructor, so creating a Session takes nothing until
    // open is called.
    hold_ = new Hold;
    if (!hold_->lock.held()) {
        err(QStringLiteral("Scrivora 正在使用数据文件夹 %1（程序正在运行，或另一个导入、导出正在进行）。\n"
                           "请先退出程序，再运行此命令。")
                .arg(QDir::toNativeSeparators(Global::AppPath())));
        return false;
    }
    Global::DbConnect = datafile::BuildDbConnect();
    // The password comes first: nothing of the file is touched before it was given.
    Global::StoredPwdDigest = DigestFromSlot(ReadPasswordSlot(datafile::DataFilePath()));
    // An empty digest means no access password is set, and no prompt is shown.
    if (!Global::StoredPwdDigest.isEmpty()) {
        const QString password = readPassword(QStringLiteral("访问密码："));
        if (Global::Lib().MD5(password) != Global::StoredPwdDigest) {
            err(QStringLiteral("密码错误，未做任何改动。"));
            return false;
        }
    }
    // Each failure prints its reason through err and returns false; exceptions from the store are
    // caught and turned into the same kind of message.
    try {
        if (!EnsureDataFile()) {
            err(StartFailureText());
            return false;
        }
        // As the program's start does: the tables an older file lacks, with the engine header
        // restored meanwhile; a file from a newer program is left untouched.
        DataAccess access;
        const int found = schema::FileVersion(Global::DbConnect);
        if (found > schema::CurrentVersion) {
            err(schema::TooNewText(found));
            return false;
        }
        if (!CreateTables()) {
            err(StartFailureText());
            return false;
        }
        schema::UpgradeDataFile();
    } catch (const std::exception& e) {
        err(QStringLiteral("无法打开数据文件：") + QString::fromUtf8(e.what()));
        return false;
    }
    // LoginPassed is set only after the lock, the password and every preparing step have
    // succeeded.
    Global::LoginPassed = true;
    return true;
}

} // namespace cli
