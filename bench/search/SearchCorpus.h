// SPDX-License-Identifier: MIT
// A program folder whose data file holds articles cut from real text: the Chinese and English
// passages of Debian's fortunes-zh and fortunes packages, mixed with a fixed seed. Made once
// through the program's own routines and kept under /tmp; a lock file beside it keeps two
// processes from making it at the same time.
#pragma once

#include <QString>
#include <QStringList>

namespace benchsearch {

// Makes (on first use) and returns the folder; empty when the fortune texts are not installed.
QString corpusFolder(int articles);

// The passages the corpus is made of (Chinese first, then English).
struct Passages
{
    QStringList chinese, english;
};
Passages loadPassages();

// Builds the text index of the data file Global::DbConnect names until it is complete (a file
// whose index has an older form gets a new one on its first open), then merges it into one
// piece, as the program does in the background.
void completeIndex();

} // namespace benchsearch
