// SPDX-License-Identifier: MIT
#include "app/cli/CommandLine.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

struct Command
{
    const char* name;
    int (*run)(const QStringList& args, Terminal& terminal);
};

// Writes the help text to standard output and flushes it at once; any arguments after --help or -h
// are ignored, and the result is always Ok.
int help(const QStringList&, Terminal& terminal)
{
    terminal.out << HelpText();
    terminal.out.flush();
    return Ok;
}

// IsCommand and Dispatch both scan this table, so a row added here makes a command both recognised
// and runnable. --self-test has no row, so Run returns nothing for it and main handles it with the
// window application.
const Command Commands[] = {
    {"--search", &SearchCommand},
    {"--import", &ImportCommand},
    {"--export", &ExportCommand},
    {"--help", &help},
    {"-h", &help},
};

// Reads a line from the terminal without showing it.
std::optional<QString> passwordFromTerminal()
{
    // The prompt goes to standard error, so standard output carries only the command's own
    // results.
    std::fputs("请输入访问密码：", stderr);
    std::fflush(stderr);
    termios saved{};
    // Echo is switched off only when standard input is a terminal whose settings could be read;
    // piped input is read as it comes.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        // Only ECHO is cleared; line editing stays on, so fgets still returns when Enter is
        // pressed.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // A longer line is cut at 511 bytes; the rest stays unread in standard input.
    char line[512];
    const bool read = std::fgets(line, sizeof line, stdin) != nullptr;
    // The saved settings come back even when the read failed. The newline stands in for the Enter
    // that was not echoed.
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    // End of input before any character gives nothing, which DataSession::open refuses as a wrong
    // password.
    if (!read)
        return std::nullopt;
    QString password = QString::fromLocal8Bit(line);
    // Strips every trailing line end, so "secret\r\n" from a piped file becomes "secret".
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return password;
}

} // namespace

// Only the first argument is compared, exactly and case-sensitively: ["notes.enex", "--help"]
// gives false, and the window starts.
bool IsCommand(const QStringList& args)
{
    if (args.isEmpty())
        return false;
    for (const Command& c : Commands)
        if (args.first() == QLatin1String(c.name))
            return true;
    return false;
}

int Dispatch(const QStringList& args, Terminal& terminal)
{
    // An empty list matches no row and falls to the unknown-command message. The matched function
    // gets the arguments after the name: ["--import", "a.enex"] passes ["a.enex"].
    for (const Command& c : Commands)
        if (!args.isEmpty() && args.first() == QLatin1String(c.name))
            return c.run(args.mid(1), terminal);
    terminal.err << QStringLiteral("未知的命令。") << Qt::endl << HelpText();
    return Usage;
}

QString HelpText()
{
    return QStringLiteral(
        "用法：Scrivlet [命令]\n"
        "不带命令时打开程序窗口。\n"
        "\n"
        "命令：\n"
        "  --search 关键词 [--in 范围] [--exact]\n"
        "      在程序的数据文件中查找文章，每个结果一行：文章编号、制表符、标题；\n"
        "      在附件中找到时再加一个制表符和附件名。\n"
        "      范围：title（标题，默认）、content（内容）、all（全部）、attachments（附件），\n"
        "      可用逗号组合，例如 --in content,attachments；附件中总是模糊查找。\n"
        "      --exact  精确查找（标题或内容与关键词完全相同），默认为模糊查找。\n"
        "      程序正在运行时不能使用；设置了访问密码时会先询问密码。\n"
        "  --import PATH [--category NAME]\n"
        "      导入 ENEX 文件（.enex）或文件夹（Markdown、网页、文本文件）。\n"
        "      NAME 为目标类别，\"类别/子类\" 指定子类；不给时 ENEX 放入以文件名命名的类别，\n"
        "      文件夹的子文件夹成为类别。再次导入同样的内容只补上缺少的部分。\n"
        "  --export FOLDER [--format html|md|enex] [--category NAME]\n"
        "      导出全部文章，或一个类别（\"类别/子类\" 为一个子类）到 FOLDER：\n"
        "      html（默认）每篇文章一个网页和一个 Markdown 文件，附件在旁，并有 index.html 目录；\n"
        "      md 只写 Markdown 文件和附件；enex 写一个 ENEX 文件。\n"
        "      导入和导出结束时打印报告，最后一行为 \"imported N, skipped M, failed K\"。\n"
        "  --self-test\n"
        "      检查程序能否在本机正常运行。\n"
        "  --help\n"
        "      显示本说明。\n"
        "\n"
        "退出码：0 完成；1 完成，但有项目失败（报告中列出原因）；2 参数有误；\n"
        "3 被拒绝（程序正在运行，或密码错误）；4 数据文件无法读取或准备。2、3、4 时什么也没有做。\n");
}

// Only the first occurrence of the option counts. A following argument that starts with "--"
// counts as a missing value, so ["--format", "--category"] sets the error for --format. `error` is
// written only in that case, so a caller can share one string over several calls.
std::optional<QString> OptionValue(const QStringList& args, const QString& option, QString* error)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= args.size() || args[at + 1].startsWith(QLatin1String("--"))) {
        *error = QStringLiteral("%1 后面缺少参数").arg(option);
        return std::nullopt;
    }
    return args[at + 1];
}

std::optional<int> Run(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (!IsCommand(args))
        return std::nullopt;
    // Importing renders Markdown and pictures, which needs the GUI module but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The environment variable is set before this constructor because the platform plugin is
    // chosen while it runs.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Terminal terminal{out, err, &passwordFromTerminal};
    const int code = Dispatch(args, terminal);
    // Both streams are flushed before the exit code goes back to main.
    out.flush();
    err.flush();
    return code;
}

} // namespace cli
