// SPDX-License-Identifier: MIT
// Reading a file as another account: root runs `cat` through setpriv as the account nobody.
#pragma once

#include <QString>

#include <optional>

// Whether the account nobody can read the file; nothing when that can not be tried here (not
// root, or no setpriv), with the reason in `why`.
std::optional<bool> NobodyCanRead(const QString& path, QString* why);
