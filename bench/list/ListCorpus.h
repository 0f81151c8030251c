// SPDX-License-Identifier: MIT
// A program folder whose data file holds a fixed corpus of articles, made once through the
// program's own routines and kept under /tmp between runs.
#pragma once

#include <QString>

namespace benchlist {

// Makes (on first use) and returns the folder of a data file with `articles` articles of about
// 8 KB each, mixed Chinese and ASCII, over 10 categories with 3 sub-categories each.
QString corpusFolder(int articles);

} // namespace benchlist
