// SPDX-License-Identifier: MIT
// A SQLite VFS that places the main database image 4096 bytes into its file, leaving
// page 0 to the Jet-style header. Journals, the write-ahead log, its shared-memory index and
// temporary files pass through unchanged.
#pragma once

namespace jet::detail {

// Registers the VFS once (not as the default) and returns its name.
const char* offsetVfsName();

} // namespace jet::detail
