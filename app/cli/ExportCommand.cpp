// SPDX-License-Identifier: MIT
// Scrivlet --export FOLDER [--format html|md|enex] [--category NAME]
#include "app/cli/CommandLine.h"
#include "app/cli/JobLoop.h"

#include "store/CategoryStore.h"
#include "transfer/ExportJob.h"

#include <QFileInfo>

namespace cli {

namespace {

// The category or sub-category NAME ("类别/子类") names, or the reason it names none.
std::optional<ExportScope> scopeNamed(const QString& category, QString* error)
{
    // The text splits at its first slash only: "Work/2024/Q1" gives the category "Work" and the
    // sub-category "2024/Q1". Spaces around each part are trimmed.
    ExportScope scope;
    const QString name = category.section(u'/', 0, 0).trimmed();
    const QString subName = category.section(u'/', 1).trimmed();
    scope.category = CategoryStore::categoryId(name);
    // An id of 0 is read as no such category; an empty name also ends here.
    if (scope.category == 0) {
        *error = QStringLiteral("没有名为“%1”的类别").arg(name);
        return std::nullopt;
    }
    // Without a slash, or with nothing after it, the scope covers the whole category.
    if (!subName.isEmpty()) {
        scope.subCategory = CategoryStore::subCategoryIdIn(subName, scope.category);
        if (scope.subCategory == 0) {
            *error = QStringLiteral("类别“%1”下没有名为“%2”的子类").arg(name, subName);
            return std::nullopt;
        }
    }
    return scope;
}

} // namespace

int ExportCommand(const QStringList& args, Terminal& terminal)
{
    // The command's name is put back in front so the folder can be read as the value after
    // "--export".
    const QStringList all = QStringList{QStringLiteral("--export")} + args;
    QString error;
    const auto folder = OptionValue(all, QStringLiteral("--export"), &error);
    const auto formatName = OptionValue(all, QStringLiteral("--format"), &error);
    const auto category = OptionValue(all, QStringLiteral("--category"), &error);
    // All three lookups share one error string, so the last option with a missing value is the one
    // reported.
    if (!error.isEmpty() || !folder) {
        terminal.err << (error.isEmpty() ? QStringLiteral("--export 后面缺少目标文件夹") : error) << Qt::endl;
        return Usage;
    }
    ExportFormat format = ExportFormat::Html;
    if (formatName && *formatName == QLatin1String("md"))
        format = ExportFormat::Markdown;
    else if (formatName && *formatName == QLatin1String("enex"))
        format = ExportFormat::Enex;
    else if (formatName && *formatName != QLatin1String("html")) {
        terminal.err << QStringLiteral("不认识的格式“%1”：可用 html、md 或 enex").arg(*formatName)
                     << Qt::endl;
        return Usage;
    }
    // A folder that does not exist yet is accepted; only an existing path that is not a folder is
    // refused.
    if (QFileInfo(*folder).exists() && !QFileInfo(*folder).isDir()) {
        terminal.err << QStringLiteral("导出的目标不是文件夹：") << *folder << Qt::endl;
        return Usage;
    }
    // The session opens after every argument check, so wrong arguments give Usage without taking
    // the lock or asking the password. It opens for writing, so the data file is made or upgraded
    // as needed.
    DataSession session(terminal);
    if (const int code = session.open(DataSession::Use::Write); code != Ok)
        return code;
    // The category is looked up only now because the lookup needs the open data file; an unknown
    // name still gives Usage.
    ExportScope scope;
    if (category) {
        const std::optional<ExportScope> named = scopeNamed(*category, &error);
        if (!named) {
            terminal.err << error << Qt::endl;
            return Usage;
        }
        scope = *named;
    }
    ExportJob job(QFileInfo(*folder).absoluteFilePath(), format, scope);
    job.start();
    const int code = FinishJob(job, terminal);
    // The written file is named only when the job reports one and it exists on disk.
    if (!job.mainFile().isEmpty() && QFileInfo::exists(job.mainFile()))
        terminal.err << QStringLiteral("已写入 ") << job.mainFile() << Qt::endl;
    return code;
}

} // namespace cli
