// SPDX-License-Identifier: MIT
#include "platform/ui/SingleInstance.h"

#include "platform/jet/FolderLock.h"

#include <QFile>

// Only keeps the folder; the lock is taken later, by acquire.
SingleInstance::SingleInstance(const QString& dataFolder) : folder_(dataFolder) {}

SingleInstance::~SingleInstance() = default;

// Once the lock is held, later calls return true without trying again. A lock that is not held is
// destroyed with the local pointer, so a later call makes a new attempt.
bool SingleInstance::acquire()
{
    if (!lock_) {
        // The folder path is converted to the local file-name encoding before it goes to
        // FolderLock.
        auto lock = std::make_unique<jet::FolderLock>(QFile::encodeName(folder_).toStdString());
        if (!lock->held())
            return false;
        lock_ = std::move(lock);
    }
    return true;
}
