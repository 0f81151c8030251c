// SPDX-License-Identifier: MIT
// Scrivlet --export FOLDER [--format html|md|enex] [--category NAME]
#include "app/cli/Commands.h"
#include "app/cli/JobLoop.h"

#include "store/CategoryStore.h"
#include "transfer/ExportJob.h"

#include <QFileInfo>

namespace cli {

int exportCommand(const QStringList& arguments)
{
    QString error;
    const auto folder = optionValue(arguments, QStringLiteral("--export"), &error);
    const auto formatName = optionValue(arguments, QStringLiteral("--format"), &error);
    const auto category = optionValue(arguments, QStringLiteral("--category"), &error);
    if (!error.isEmpty() || !folder) {
        err(error.isEmpty() ? QStringLiteral("--export 后面缺少目标文件夹") : error);
        return Refused;
    }
    ExportFormat format = ExportFormat::Html;
    if (formatName && *formatName == QLatin1String("md"))
        format = ExportFormat::Markdown;
    else if (formatName && *formatName == QLatin1String("enex"))
        format = ExportFormat::Enex;
    else if (formatName && *formatName != QLatin1String("html")) {
        err(QStringLiteral("不认识的格式“%1”：可用 html、md 或 enex").arg(*formatName));
        return Refused;
    }
    if (QFileInfo(*folder).exists() && !QFileInfo(*folder).isDir()) {
        err(QStringLiteral("导出的目标不是文件夹：") + *folder);
        return Refused;
    }
    Session session;
    if (!session.open())
        return Refused;
    ExportScope scope;
    if (category) {
        const QString name = category->section(u'/', 0, 0).trimmed();
        const QString subName = category->section(u'/', 1).trimmed();
        scope.category = CategoryStore::categoryId(name);
        if (scope.category == 0) {
            err(QStringLiteral("没有名为“%1”的类别").arg(name));
            return Refused;
        }
        if (!subName.isEmpty()) {
            scope.subCategory = CategoryStore::subCategoryIdIn(subName, scope.category);
            if (scope.subCategory == 0) {
                err(QStringLiteral("类别“%1”下没有名为“%2”的子类").arg(name, subName));
                return Refused;
            }
        }
    }
    ExportJob job(QFileInfo(*folder).absoluteFilePath(), format, scope);
    job.start();
    const int code = finishJob(job);
    if (!job.mainFile().isEmpty() && QFileInfo::exists(job.mainFile()))
        err(QStringLiteral("已写入 ") + job.mainFile());
    return code;
}

} // namespace cli
