// SPDX-License-Identifier: MIT
// Creating and compacting whole data files. Both build the new file under a temporary name
// beside the target and move it into place only when it is complete and on disk.
#include "platform/jet/Database.h"
#include "platform/jet/FileFormat.h"
#include "platform/jet/FolderLock.h"
#include "platform/jet/OffsetVfs.h"
#include "platform/jet/Publish.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace jet {
namespace {

// Removes the temporary file unless the work was finished.
class TempFile
{
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    ~TempFile()
    {
        if (!kept_) {
            ::unlink(path_.c_str());
            ::unlink((path_ + "-journal").c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

void refuseExisting(const std::string& path)
{
    if (detail::pathExists(path))
        throw Error(Error::Code::AlreadyExists, "The file '" + path + "' already exists.");
}

void writeHeader(const std::string& path, const std::string& password)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw Error(Error::Code::Io, "Could not open '" + path + "': " + std::strerror(errno));
    try {
        detail::writePageZero(fd, password);
    } catch (...) {
        ::close(fd);
        throw;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        throw Error(Error::Code::Io, "Could not flush '" + path + "': " + std::strerror(errno));
}

void publish(TempFile& tmp, const std::string& target)
{
    publishFile(tmp.path(), target, Replace::Never);
    tmp.keep();
}

} // namespace

void Catalog::Create(const std::string& connectionString)
{
    const ConnectionInfo info = ParseConnectionString(connectionString);
    refuseExisting(info.dataSource);
    TempFile tmp(tempPathBeside(info.dataSource));
    {
        // The collection is its owner's only.
        const int fd = ::open(tmp.path().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw Error(Error::Code::Io,
                        "Could not create '" + info.dataSource + "': " + std::strerror(errno));
        ::close(fd);
    }
    writeHeader(tmp.path(), info.password);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.path().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             detail::offsetVfsName());
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw Error(Error::Code::Io, "Could not create '" + info.dataSource + "': " + sqlite3_errstr(rc));
    }
    try {
        detail::createCatalog(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    publish(tmp, info.dataSource);
}

void JetEngine::CompactDatabase(const std::string& srcConnection, const std::string& dstConnection)
{
    const ConnectionInfo dst = ParseConnectionString(dstConnection);
    refuseExisting(dst.dataSource);
    // Whoever compacts a data file goes on to replace or copy it; no other process may be
    // working on its folder meanwhile.
    const std::string srcFolder = detail::directoryOf(ParseConnectionString(srcConnection).dataSource);
    const FolderLock lock(srcFolder);
    FolderLock::require(lock, srcFolder);
    detail::Database src(srcConnection);
    TempFile tmp(tempPathBeside(dst.dataSource));
    // The connection's VFS carries over to the output, so the image lands at its offset;
    // page 0 is still zeros and is written afterwards.
    detail::Stmt st = src.prepare("VACUUM INTO ?");
    st.bind(1, Value(tmp.path()));
    st.run();
    writeHeader(tmp.path(), dst.password); // VACUUM INTO does not sync its output; this fsyncs it
    publish(tmp, dst.dataSource);
}

} // namespace jet
