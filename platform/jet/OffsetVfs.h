// SPDX-License-Identifier: MIT
// A SQLite VFS that places the main database image 4096 bytes into its file, leaving
// page 0 to the Jet-style header. Journals, the write-ahead log, its shared-memory index and
// temporary files pass through unchanged.
#pragma once

struct sqlite3;

namespace jet::detail {

// Registers the VFS once (not as the default) and returns its name.
const char* offsetVfsName();

// Reads the first `size` bytes of the file behind the main database of `db` (the bytes before
// the image, which SQLite never sees) through the descriptor that connection keeps open. False
// when the connection's file is not one of this VFS or cannot be read.
bool readBeforeImage(sqlite3* db, void* buf, int size);

} // namespace jet::detail
