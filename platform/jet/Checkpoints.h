// SPDX-License-Identifier: MIT
// Folding a kept file's write-ahead log into the file on a thread of its own.
//
// SQLite folds the log (a checkpoint) in the commit that lets it grow past a threshold, on the
// thread that commits: a write of megabytes and its flushes inside a commit of the window's thread.
// Connections to kept files turn that off and ask for the fold here instead: one background thread
// with a short-lived connection of its own folds what no reader still needs (a passive checkpoint,
// which never waits for, nor holds up, the connections that work on the file), so the log is reused
// from its start and stays bounded while the committing thread goes on at once.
#pragma once

#include <string>

namespace jet::detail {

// Commits grow the log by this many pages before a fold is asked for (SQLite's own threshold).
constexpr int kCheckpointPages = 1000;

// Asks for the log of path to be folded soon; returns at once. Requests made while one is pending
// are one request.
void requestCheckpoint(const std::string& path);

// Waits until every fold asked for has run (or is held off by a CheckpointHold); for tests.
void waitForCheckpoints();

// Stops the background thread after the fold under way (at exit).
void stopCheckpoints() noexcept;

// A background check of a whole file keeps it open while it reads, which would keep a settle from
// folding the log. It registers here: a CheckpointHold waits for the checks under way, and a check
// gives way (beginBackgroundCheck answers false, checkShouldGiveWay true) while a hold lives or
// waits. Checks are few, so they are counted for the process rather than per file.
bool beginBackgroundCheck();
void endBackgroundCheck() noexcept;
bool checkShouldGiveWay();

// While a file is held, no background fold and no background check works on it: the fold under
// way and the checks under way are waited for (a check gives way soon after the hold asks), and
// folds asked for meanwhile run once the last hold ends. Settling takes one, so that the file is
// left to it alone; a settled file keeps one for its whole life.
void holdFile(const std::string& path);
void releaseFile(const std::string& path) noexcept;

class CheckpointHold
{
public:
    explicit CheckpointHold(std::string path);
    ~CheckpointHold();
    CheckpointHold(const CheckpointHold&) = delete;
    CheckpointHold& operator=(const CheckpointHold&) = delete;

private:
    std::string path_;
};

} // namespace jet::detail
