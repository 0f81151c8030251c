// SPDX-License-Identifier: MIT
// Opens a file or a web address in the desktop's program for it. Under tests (SCRIVORA_TEST set)
// nothing is started: the path or address is recorded for the test to read.
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

bool ShellOpen(const QString& path);
bool ShellOpenUrl(const QUrl& url);

namespace shellopen {
// The paths and addresses asked to open since the last call, oldest first; the record is emptied.
QStringList takeOpened();
// Under tests: the next request answers false, as when the desktop has no program for it.
void failNext();
} // namespace shellopen
