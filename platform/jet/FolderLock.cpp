// SPDX-License-Identifier: MIT
#include "platform/jet/FolderLock.h"

#include "platform/jet/Jet.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace jet {
namespace {

using Key = std::pair<unsigned long long, unsigned long long>;

struct Held
{
    int fd = -1;
    int count = 0;
};

// Never destroyed: a lock held by a static object is released after every other static is gone.
std::mutex& registryMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

std::map<Key, Held>& registry();

// A forked child is another process: it does not hold what its parent holds. It closes its copies
// of the parent's lock handles (the parent keeps its lock) and starts with an empty registry.
void prepareFork()
{
    registryMutex().lock();
}
void parentAfterFork()
{
    registryMutex().unlock();
}
void childAfterFork()
{
    for (const auto& [key, held] : registry())
        ::close(held.fd);
    registry().clear();
    registryMutex().unlock();
}

std::map<Key, Held>& registry()
{
    static auto* held = [] {
        ::pthread_atfork(prepareFork, parentAfterFork, childAfterFork);
        return new std::map<Key, Held>;
    }();
    return *held;
}

// The engine may be linked more than once into one process (the program and its library each
// carry a copy), and each copy has its own registry. A lock taken by another copy shows in the
// process's own open files: the system lists, for each of them, the locks taken through it.
bool heldElsewhereInThisProcess(const Key& key)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        struct stat st
        {
        };
        if (fd == ::dirfd(dir) || ::fstat(fd, &st) != 0 || Key(st.st_dev, st.st_ino) != key)
            continue;
        const std::string info = "/proc/self/fdinfo/" + std::string(entry->d_name);
        if (std::FILE* f = std::fopen(info.c_str(), "r")) {
            char line[256];
            while (!found && std::fgets(line, sizeof line, f))
                found = std::string(line).rfind("lock:", 0) == 0 &&
                        std::string(line).find("FLOCK") != std::string::npos;
            std::fclose(f);
        }
        if (found)
            break;
    }
    ::closedir(dir);
    return found;
}

} // namespace

FolderLock::FolderLock(const std::string& folder)
{
    struct stat st
    {
    };
    if (::stat(folder.c_str(), &st) != 0) {
        // A folder that can not be examined can not be worked on either; whatever is tried
        // there fails on its own, with its own reason.
        held_ = true;
        return;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    const Key key(device_, inode_);
    std::lock_guard guard(registryMutex());
    auto it = registry().find(key);
    if (it != registry().end()) {
        ++it->second.count;
        held_ = counted_ = true;
        return;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        held_ = true;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        held_ = !busy || heldElsewhereInThisProcess(key);
        return;
    }
    registry()[key] = Held{fd, 1};
    held_ = counted_ = true;
}

FolderLock::~FolderLock()
{
    if (!counted_)
        return;
    std::lock_guard guard(registryMutex());
    auto it = registry().find(Key(device_, inode_));
    if (it != registry().end() && --it->second.count == 0) {
        ::close(it->second.fd);
        registry().erase(it);
    }
}

void FolderLock::require(const FolderLock& lock, const std::string& folder)
{
    if (!lock.held())
        throw Error(Error::Code::InUse,
                    "The folder '" + folder + "' is in use by another running copy of the program.");
}

} // namespace jet

#include "platform/jet/FileFormat.h"

namespace jet {

void RemoveAbandonedTempFiles(const std::string& folder)
{
    detail::removeAbandonedTempFiles(folder);
}

} // namespace jet
