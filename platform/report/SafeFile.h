// SPDX-License-Identifier: MIT
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace report {

// Writes `path` through `write` into a temporary file of the same folder and renames it into
// place on success. On failure nothing is left behind and `error` says why.
bool WriteFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write, QString& error);

} // namespace report
