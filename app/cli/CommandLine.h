// SPDX-License-Identifier: MIT
// Commands run from a terminal instead of opening the window: `Scrivlet --search ...`,
// `--import`, `--export` and `--help`. Each command lives in a file of its own (SearchCommand.cpp,
// ImportCommand.cpp, ExportCommand.cpp) and is listed in the table of CommandLine.cpp. A command works on the
// program's own data folder, as the window would, and only while the program is not running there.
#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace cli {

// What a command writes to and asks from the terminal.
struct Terminal
{
    QTextStream& out;
    QTextStream& err;
    // The access password, asked when the data file has one; nothing when none was given.
    std::function<std::optional<QString>()> askPassword;
};

// Exit codes of the commands.
enum Exit : int { Ok = 0, Usage = 2, Refused = 3, Failed = 4 };

// True when the arguments (without the program's name) name a command of the command line.
bool IsCommand(const QStringList& args);

// Runs the command the arguments name; `args` holds no program name.
int Dispatch(const QStringList& args, Terminal& terminal);

// The text of --help.
QString HelpText();

// The entry from main(): nothing when the arguments name no command, so the window starts;
// otherwise the command's exit code (it runs without a display).
std::optional<int> Run(int argc, char** argv);

// The commands. The import and export take the whole argument list, their option included, and
// print through the helpers of Commands.h.
int SearchCommand(const QStringList& args, Terminal& terminal);
int importCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);

// Shared by the commands: holds the data folder for the command's run, builds the connection,
// and asks the access password when one is set. Returns Ok, or the exit code after its message.
class DataSession
{
public:
    explicit DataSession(Terminal& terminal);
    ~DataSession();
    int open();

private:
    struct Hold;
    Terminal& terminal_;
    std::unique_ptr<Hold> hold_;
};

} // namespace cli
