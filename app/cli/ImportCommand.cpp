// SPDX-License-Identifier: MIT
// Scrivlet --import PATH [--category NAME]
#include "app/cli/CommandLine.h"
#include "app/cli/JobLoop.h"

#include "transfer/ImportJob.h"

#include <QFileInfo>

namespace cli {

int ImportCommand(const QStringList& args, Terminal& terminal)
{
    // The command's name is put back in front so the path can be read as the value after
    // "--import".
    const QStringList all = QStringList{QStringLiteral("--import")} + args;
    QString error;
    const auto path = OptionValue(all, QStringLiteral("--import"), &error);
    const auto category = OptionValue(all, QStringLiteral("--category"), &error);
    if (!error.isEmpty() || !path) {
        terminal.err << (error.isEmpty() ? QStringLiteral("--import 后面缺少要导入的文件或文件夹") : error)
                     << Qt::endl;
        return Usage;
    }
    // The path is checked before the session opens, so a wrong path gives Usage without taking the
    // lock.
    if (!QFileInfo::exists(*path)) {
        terminal.err << QStringLiteral("找不到要导入的文件或文件夹：") << *path << Qt::endl;
        return Usage;
    }
    Destination target;
    if (category) {
        // "Books/Old" gives the category "Books" and the sub-category "Old"; without a slash the
        // sub-category stays empty.
        target.category = category->section(u'/', 0, 0).trimmed();
        target.subCategory = category->section(u'/', 1).trimmed();
    }
    DataSession session(terminal);
    if (const int code = session.open(DataSession::Use::Write); code != Ok)
        return code;
    // The job gets an absolute path, whatever the current folder is.
    ImportJob job(QFileInfo(*path).absoluteFilePath(), target);
    job.start();
    return FinishJob(job, terminal);
}

} // namespace cli
