// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

// Runs one user command that reaches the data file. When the engine refuses it, the user is told
// what failed (the data file keeps what was committed before) and false is returned.
bool RunDataCommand(const std::function<void()>& command, const QString& title = QString());
