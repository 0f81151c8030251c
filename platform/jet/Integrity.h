// SPDX-License-Identifier: MIT
// Checks of a data file's database image, for damage that would otherwise show only when a
// damaged page is read.
#pragma once

#include <string>

namespace jet {

enum class CheckDepth {
    Quick,    // page structure and free lists (SQLite's quick_check); seconds on a large file
    Thorough, // also every index against its table (SQLite's integrity_check) and the text
              // index's own check of its words (left out on a file that can not be written)
};

// Reads the whole database image of the data file at `path` and returns the
// problems found (one per line), or an empty text when it is sound. It writes nothing but the
// rollback of a journal that a killed writer left behind. The program's own bytes in
// page 0 (header text and password slot) may be in either state. Throws jet::Error when the
// file can not be read at all (missing, not a data file, locked by a writer for too long).
//
// With `yieldToWriters` the check stops as soon as another connection starts to write the file
// (it would otherwise wait until the check ends) and throws Error::Code::InUse; run it again later.
std::string CheckDataFile(const std::string& path, CheckDepth depth = CheckDepth::Quick,
                          bool yieldToWriters = false);

} // namespace jet
