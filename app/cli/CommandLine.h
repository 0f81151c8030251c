// SPDX-License-Identifier: MIT
// Commands run from a terminal instead of opening the window: `Scrivlet --search ...`,
// `--import`, `--export` and `--help`. Each command lives in a file of its own (SearchCommand.cpp,
// ImportCommand.cpp, ExportCommand.cpp) and is listed in the table of CommandLine.cpp. A command works on the
// program's own data folder, as the window would, and only while the program is not running there.
#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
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

// Exit codes of every command.
enum Exit : int {
    Ok = 0,          // done, nothing failed
    ItemsFailed = 1, // done, but some items failed; the report says which and why
    Usage = 2,       // wrong arguments; nothing was done
    Refused = 3,     // the program runs on the data folder, or the password was wrong; nothing was done
    Failed = 4,      // the data file could not be read or made ready; nothing was done
};

// True when the arguments (without the program's name) name a command of the command line.
bool IsCommand(const QStringList& args);

// Runs the command the arguments name; `args` holds no program name.
int Dispatch(const QStringList& args, Terminal& terminal);

// The text of --help.
QString HelpText();

// The entry from main(): nothing when the arguments name no command, so the window starts;
// otherwise the command's exit code (it runs without a display).
std::optional<int> Run(int argc, char** argv);

// The commands; `args` holds what follows the command's own name.
int SearchCommand(const QStringList& args, Terminal& terminal);
int ImportCommand(const QStringList& args, Terminal& terminal);
int ExportCommand(const QStringList& args, Terminal& terminal);

// The value after an option ("--category NAME"), or nothing when the option is absent; `error`
// says so when the option is given without a value.
std::optional<QString> OptionValue(const QStringList& args, const QString& option, QString* error);

// The program's own data file for one command: holds the data folder's lock (refused while the
// program or another command runs), asks the access password before anything of the file is
// touched, and for a command that writes makes the file when missing and brings its tables up to
// date, as the program's start does. The lock lasts as long as the object.
class DataSession
{
public:
    enum class Use { Read, Write };

    explicit DataSession(Terminal& terminal);
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    // Ok, or the exit code after the message saying why the command cannot go on.
    int open(Use use);

private:
    int prepareForWriting();

    struct Hold;
    Terminal& terminal_;
    std::unique_ptr<Hold> hold_;
};

} // namespace cli
