// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

namespace jet {
class FolderLock;
}

// One running copy of the program per data folder: whatever the executable is called or wherever
// it lies, a second copy on the same folder is refused. The lock is dropped by the system when the
// process ends, however it ends, so a crashed copy never locks the user out.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the folder; false when another process holds it.
    bool acquire();

private:
    QString folder_;
    std::unique_ptr<jet::FolderLock> lock_;
};
