// SPDX-License-Identifier: MIT
#include "store/WorkProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <unistd.h>

void WorkProgress::beginPhase(int fromPercent, int toPercent, qint64 bytes)
{
    beginWatchedPhase(fromPercent, toPercent, bytes, QString());
}

void WorkProgress::beginWatchedPhase(int fromPercent, int toPercent, qint64 bytes, const QString& folder)
{
    QMutexLocker lock(&mutex_);
    watched_ = folder;
    done_.store(0);
    // At least 1, so percent() never divides by zero; a phase of 0 bytes reads as its start until
    // something is counted.
    total_.store(std::max<qint64>(bytes, 1));
    from_.store(fromPercent);
    to_.store(toPercent);
}

int WorkProgress::percent() const
{
    qint64 done = done_.load();
    {
        QMutexLocker lock(&mutex_);
        if (!watched_.isEmpty()) {
            // The engine names its temporary files ".jet-<pid>-<random>.tmp".
            const QString pattern = QStringLiteral(".jet-%1-*.tmp").arg(::getpid());
            const QFileInfoList files =
                QDir(watched_).entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
            // In a watched phase setDone is ignored: done is the summed size of every temporary
            // file of this process in the folder.
            done = 0;
            for (const QFileInfo& file : files)
                done += file.size();
        }
    }
    const int from = from_.load();
    const int to = to_.load();
    // Capped at 1, so a file growing past the expected bytes stops at toPercent; e.g. from 20 to
    // 60 with half the bytes written gives 20 + 20 = 40.
    const double share = std::min(1.0, double(done) / double(total_.load()));
    return std::min(to, from + int(share * (to - from)));
}
