// SPDX-License-Identifier: MIT
#include "app/cli/CommandLine.h"

#include "app/startup/ProgramStart.h"
#include "lib/ScrivletLib.h"
#include "platform/jet/Jet.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/DataFileHealth.h"
#include "store/Global.h"
#include "store/Schema.h"
#include "store/SchemaVersion.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

struct DataSession::Hold
{
    DataFolderHold folder;
};

DataSession::DataSession(Terminal& terminal) : terminal_(terminal) {}

DataSession::~DataSession() = default;

int DataSession::open(Use use)
{
    hold_ = std::make_unique<Hold>();
    if (!hold_->folder.held()) {
        terminal_.err << QStringLiteral("Scrivora 正在运行，或另一个命令正在使用数据文件夹 %1。\n"
                                        "请先退出程序，再运行此命令。")
                             .arg(QDir::toNativeSeparators(Global::AppPath()))
                      << Qt::endl;
        return Refused;
    }
    const QString file = datafile::DataFilePath();
    if (use == Use::Read && !QFileInfo(file).isFile()) {
        terminal_.err << QStringLiteral("没有找到数据文件：") << QDir::toNativeSeparators(file) << Qt::endl;
        return Failed;
    }
    Global::DbConnect = datafile::BuildDbConnect();
    // The password comes first: nothing of the file is touched before it was given.
    Global::StoredPwdDigest = DigestFromSlot(ReadPasswordSlot(file));
    if (!Global::StoredPwdDigest.isEmpty()) {
        const std::optional<QString> password = terminal_.askPassword();
        if (!password || Global::Lib().MD5(*password) != Global::StoredPwdDigest) {
            terminal_.err << QStringLiteral("密码错误，未做任何改动。") << Qt::endl;
            return Refused;
        }
    }
    if (use == Use::Write) {
        if (const int code = prepareForWriting(); code != Ok)
            return code;
    } else {
        // A command that only reads keeps the file in the journal it is found in: switching it to
        // the write-ahead log on the first read and back at exit would write and flush the file
        // twice for nothing.
        jet::KeptFiles::SetJournalMode(jet::JournalMode::Rollback);
        // It asks one question and ends: plain reads of the pages it needs are quicker than
        // mapping the file.
        jet::KeptFiles::SetReadMapped(false);
    }
    Global::LoginPassed = true;
    return Ok;
}

// As the program's start does: the file made when missing, the tables an older file lacks added
// with the engine header restored meanwhile; a file from a newer program is left untouched.
int DataSession::prepareForWriting()
{
    try {
        if (!EnsureDataFile()) {
            terminal_.err << StartFailureText() << Qt::endl;
            return Failed;
        }
        DataAccess access;
        const int found = schema::FileVersion(Global::DbConnect);
        if (found > schema::CurrentVersion) {
            terminal_.err << schema::TooNewText(found) << Qt::endl;
            return Failed;
        }
        if (!CreateTables()) {
            terminal_.err << StartFailureText() << Qt::endl;
            return Failed;
        }
        schema::UpgradeDataFile();
    } catch (const std::exception& e) {
        terminal_.err << QStringLiteral("无法打开数据文件：") << QString::fromUtf8(e.what()) << Qt::endl;
        return Failed;
    }
    return Ok;
}

} // namespace cli
