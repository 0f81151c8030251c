// SPDX-License-Identifier: MIT
// The program's command line: without arguments of its own the program starts its window as
// always; with one of the commands below it does that work on its own data file, prints what it
// did and ends. Each command lives in a file of its own and is listed in the table of
// CommandLine.cpp.
#pragma once

#include <QStringList>

namespace cli {

// True when the arguments (argv without the program name) ask for a command-line command.
bool wanted(const QStringList& arguments);

// Runs the command the arguments name; the process's exit code: 0 done, 1 done with failures,
// 2 refused (bad arguments, the program running, a wrong password, no data file).
int run(const QStringList& arguments);

// The usage text printed by --help.
QString usage();

} // namespace cli
