// SPDX-License-Identifier: MIT
// Scrivlet --import PATH [--category NAME]
#include "app/cli/Commands.h"
#include "app/cli/JobLoop.h"

#include "transfer/ImportJob.h"

#include <QFileInfo>

namespace cli {

int importCommand(const QStringList& arguments)
{
    QString error;
    const auto path = optionValue(arguments, QStringLiteral("--import"), &error);
    const auto category = optionValue(arguments, QStringLiteral("--category"), &error);
    if (!error.isEmpty() || !path) {
        err(error.isEmpty() ? QStringLiteral("--import 后面缺少要导入的文件或文件夹") : error);
        return Refused;
    }
    if (!QFileInfo::exists(*path)) {
        err(QStringLiteral("找不到要导入的文件或文件夹：") + *path);
        return Refused;
    }
    Destination target;
    if (category) {
        target.category = category->section(u'/', 0, 0).trimmed();
        target.subCategory = category->section(u'/', 1).trimmed();
    }
    Session session;
    if (!session.open())
        return Refused;
    ImportJob job(QFileInfo(*path).absoluteFilePath(), target);
    job.start();
    return finishJob(job);
}

} // namespace cli
