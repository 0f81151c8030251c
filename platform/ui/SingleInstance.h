// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// An exclusive lock on a file that the system releases when the process ends, however it ends,
// so a crashed copy never locks the user out.
class SingleInstance
{
public:
    // The lock file is named after `key` in the user's runtime folder.
    explicit SingleInstance(const QString& key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock; false when another process holds it.
    bool acquire();
    QString lockPath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};
