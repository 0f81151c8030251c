// SPDX-License-Identifier: MIT
// The commands of the command line and what they share: the arguments, the session on the
// program's own data file, and the terminal.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

enum ExitCode { Done = 0, Failures = 1, Refused = 2 };

// The value after an option ("--category NAME"), or nothing when the option is absent; `error`
// says so when the option is given without a value.
std::optional<QString> optionValue(const QStringList& arguments, const QString& option, QString* error);

// Prints a line to standard output or standard error (UTF-8).
void out(const QString& line);
void err(const QString& line);

// Opens the program's own data file the way the program does at start: takes the data folder's
// lock (refused while the program or another command runs), makes the file when missing, brings
// its tables up to date and asks the access password on the terminal when one is set. The lock
// lasts as long as the session object. Prints why and answers false when it cannot go on.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool open();

private:
    struct Hold;
    Hold* hold_ = nullptr;
};

// Reads a password from the terminal without showing it (from standard input when it is no
// terminal).
QString readPassword(const QString& prompt);

int importCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);

} // namespace cli
