// SPDX-License-Identifier: MIT
// Opens a file in the desktop's program for its type. Under tests (SCRIVORA_TEST set) nothing is
// started: the path is recorded for the test to read.
#pragma once

#include <QString>
#include <QStringList>

bool ShellOpen(const QString& path);

namespace shellopen {
// The paths asked to open since the last call, oldest first; the record is emptied.
QStringList takeOpened();
} // namespace shellopen
