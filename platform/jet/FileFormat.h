// SPDX-License-Identifier: MIT
// Page 0 of a data file and the file operations that keep it whole.
//
// Layout of page 0 (the first 4096 bytes):
//   0..3       00 01 00 00
//   4..19      "Standard Jet DB" and a zero; written at creation only, the program
//              swaps 4..18 for a look-alike while the file is at rest
//   256..319   the engine's fields (magic, format version, flags, salt, verifier)
//   3328..3359 the program's password slot; the engine never writes it
// The SQLite image follows from byte 4096, reached through the offset VFS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace jet::detail {

constexpr std::int64_t kImageOffset = 4096;
constexpr std::int64_t kSignatureOffset = 4;
constexpr std::int64_t kSlotOffset = 3328;
constexpr std::int64_t kSlotSize = 32;
extern const char kSignature[15]; // "Standard Jet DB", no terminator

// The file a path named when it was read: a file put in its place since has another.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Checks page 0 of an existing file and the database password; throws jet::Error
// (FileNotFound, NotJetFile, BadFormat, WrongPassword). Answers the file it read.
FileIdentity checkPageZero(const std::string& path, const std::string& password);

// Reads the first `size` bytes of a file already open, zeros past its end; false on a read error.
using PageZeroReader = std::function<bool(std::uint8_t* buf, std::size_t size)>;

// The same checks for a file kept open since it was read as `opened`: false when `path` names
// another file now (or none), else page 0 is read through `read` and checked as above.
bool checkKeptPageZero(const std::string& path, const FileIdentity& opened, const PageZeroReader& read,
                       const std::string& password);

// Checks that the SQLite image is as long as its own header says (a truncated copy
// must not open as if it were whole); throws BadFormat.
void checkImageLength(const std::string& path);

// Writes page 0 of a file whose page 0 is still zeros, leaving the password slot alone.
void writePageZero(int fd, const std::string& password);

bool pathExists(const std::string& path);
std::string directoryOf(const std::string& path);
void syncFile(const std::string& path);
void syncDirectory(const std::string& dir);
// Moves from onto to; fails with AlreadyExists when to exists (no window where it is replaced).
void moveNoReplace(const std::string& from, const std::string& to);
// Removes temporary files left in the folder by processes that no longer run.
void removeAbandonedTempFiles(const std::string& folder);
// A fresh name beside path for a file that is built first and moved into place afterwards
// (abandoned ones there are removed first).
std::string siblingTempName(const std::string& path);

} // namespace jet::detail
