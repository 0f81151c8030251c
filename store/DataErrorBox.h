// SPDX-License-Identifier: MIT
// The user's side of a failed data command: the message that tells why.
#pragma once

#include <QString>
#include <functional>

// Runs one user command that reaches the data file. When it fails, the user is told why in a
// message box (the data file keeps what was committed before) and false is returned.
bool RunDataCommand(const std::function<void()>& command, const QString& title = QString());
