// SPDX-License-Identifier: MIT
// How far a long file job has come, read by the window that shows it while the job runs on
// another thread. A job is split into phases, each owning a share of the 0..100 range; a phase
// either reports bytes itself (copies) or is measured by the growth of the engine's temporary
// file in a folder (compactions, which report nothing while they run).
#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

class WorkProgress
{
public:
    // Starts a phase that covers [fromPercent, toPercent] and is expected to write `bytes`.
    void beginPhase(int fromPercent, int toPercent, qint64 bytes);
    // As beginPhase, measured by the size of this process's engine temporary file in `folder`.
    void beginWatchedPhase(int fromPercent, int toPercent, qint64 bytes, const QString& folder);
    // Bytes written so far in the current phase.
    void setDone(qint64 bytes) { done_.store(bytes); }

    // 0..100; safe to call from any thread.
    int percent() const;

private:
    std::atomic<int> from_{0};
    std::atomic<int> to_{0};
    std::atomic<qint64> total_{0};
    std::atomic<qint64> done_{0};
    mutable QMutex mutex_;
    QString watched_;
};
