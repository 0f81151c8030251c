// SPDX-License-Identifier: MIT
// One process at a time works on the data files of a folder. The lock is keyed by the folder
// itself (its device and inode), so neither a second copy of the program under another name nor
// another spelling of the path gets past it, and the system drops it when its process ends,
// however it ends.
//
// Within one process the lock is re-entrant: the program holds it for its whole run, and every
// command that replaces a whole file (compaction, backup, restore) holds it again around its
// work; in the program that always succeeds, in any other process only while no program runs on
// the folder.
#pragma once

#include <string>

namespace jet {

class FolderLock
{
public:
    // Tries to take the lock without waiting.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False only when another process holds the folder.
    bool held() const { return held_; }

    // Throws Error::Code::InUse unless the lock for `folder` can be held; the returned lock
    // keeps it until it is destroyed.
    static void require(const FolderLock& lock, const std::string& folder);

private:
    bool held_ = false;
    bool counted_ = false;
    unsigned long long device_ = 0, inode_ = 0;
};

} // namespace jet

namespace jet {

// Removes what interrupted whole-file work of ended processes left in `folder`: the engine's
// temporary copies and their journals. Copies of running processes are left alone.
void RemoveAbandonedTempFiles(const std::string& folder);

} // namespace jet
