// SPDX-License-Identifier: MIT
// Publishing a finished file. A file that must survive a crash at any moment is written under a
// temporary name in its target's own folder and takes the target's name only when it is complete
// and on disk: the temporary is flushed, moved by one rename (or one link), and the folder is
// flushed after the move. The target therefore appears whole or not at all.
#pragma once

#include <cstdint>
#include <string>

namespace jet {

enum class Replace {
    Allow, // an existing target is replaced in one step
    Never, // an existing target is left alone and the publishing fails with AlreadyExists
};

// Flushes `tempPath`, moves it to `targetPath` and flushes the target's folder. Both must be in
// the same file system (tempPathBeside gives such a name). Throws jet::Error with the system's
// reason on failure (AlreadyExists when `replace` is Never and the target exists); the temporary
// is removed then, and the target is as it was unless only the final flush of the folder failed.
void publishFile(const std::string& tempPath, const std::string& targetPath, Replace replace);

// How many publishings this process has begun. A descriptor opened on a path before this count
// changes may name a file that has since been moved away from that path.
std::uint64_t publishings();

// A fresh temporary name beside `target` for a file that is built first and published
// afterwards. Temporaries abandoned in that folder by processes that no longer run are removed
// first.
std::string tempPathBeside(const std::string& target);

// Removes the temporaries in `folder` abandoned by processes that no longer run.
void removeAbandonedTempFiles(const std::string& folder);

} // namespace jet
