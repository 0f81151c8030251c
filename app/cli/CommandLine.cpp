// SPDX-License-Identifier: MIT
#include "app/cli/CommandLine.h"

#include "app/cli/Commands.h"

namespace cli {

namespace {

struct Command
{
    const char* option;
    int (*run)(const QStringList& arguments);
};

const Command Commands[] = {
    {"--import", importCommand},
    {"--export", exportCommand},
};

} // namespace

QString usage()
{
    return QStringLiteral(
        "用法：Scrivlet [命令]\n"
        "不带命令时启动程序窗口。命令在程序自己的数据文件上工作（程序启动时使用的文件夹），\n"
        "程序运行时不能使用；设有访问密码时会在终端上询问。\n"
        "\n"
        "  --import PATH [--category NAME]\n"
        "        导入 ENEX 文件（.enex）或文件夹（Markdown、网页、文本文件）。\n"
        "        NAME 为目标类别，\"类别/子类\" 指定子类；不给时 ENEX 放入以文件名命名的类别，\n"
        "        文件夹的子文件夹成为类别。再次导入同样的内容只补上缺少的部分。\n"
        "  --export FOLDER [--format html|md|enex] [--category NAME]\n"
        "        导出全部文章，或一个类别（\"类别/子类\" 为一个子类）到 FOLDER：\n"
        "        html（默认）每篇文章一个网页和一个 Markdown 文件，附件在旁，并有 index.html 目录；\n"
        "        md 只写 Markdown 文件和附件；enex 写一个 ENEX 文件。\n"
        "  --help\n"
        "        显示本说明。\n"
        "\n"
        "结束时打印报告，最后一行为 \"imported N, skipped M, failed K\"；\n"
        "退出码：0 全部成功，1 有失败的项目，2 命令被拒绝（参数错误、程序正在运行、密码错误等）。");
}

bool wanted(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return true;
        for (const Command& command : Commands)
            if (argument == QLatin1String(command.option))
                return true;
    }
    return false;
}

int run(const QStringList& arguments)
{
    for (const Command& command : Commands)
        if (arguments.contains(QLatin1String(command.option)))
            return command.run(arguments);
    out(usage());
    return Done;
}

} // namespace cli
