// SPDX-License-Identifier: MIT
#include "platform/jet/OffsetVfs.h"

#include "platform/jet/FileFormat.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

#include <cerrno>
#include <sys/stat.h>

namespace jet::detail {
namespace {

constexpr const char* kName = "scrivora-jet";

sqlite3_vfs* origVfs = nullptr;
sqlite3_vfs shimVfs{};

// The real file's object follows this header in the same allocation.
struct OffsetFile
{
    sqlite3_file base;
    sqlite3_file* real;
};

constexpr int alignedHeader()
{
    return int((sizeof(OffsetFile) + 15) & ~std::size_t(15));
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<OffsetFile*>(f)->real;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xRead(r, buf, n, off + kImageOffset);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xWrite(r, buf, n, off + kImageOffset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xTruncate(r, size + kImageOffset);
}
int xSync(sqlite3_file* f, int flags)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSync(r, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* r = realOf(f);
    sqlite3_int64 s = 0;
    int rc = r->pMethods->xFileSize(r, &s);
    // A file holding only page 0 (or less) is an empty database to SQLite.
    *size = s > kImageOffset ? s - kImageOffset : 0;
    return rc;
}
int xLock(sqlite3_file* f, int level)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xLock(r, level);
}
int xUnlock(sqlite3_file* f, int level)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xUnlock(r, level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xCheckReservedLock(r, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    sqlite3_file* r = realOf(f);
    switch (op) {
    case SQLITE_FCNTL_SIZE_HINT: {
        sqlite3_int64 hint = *static_cast<sqlite3_int64*>(arg) + kImageOffset;
        return r->pMethods->xFileControl(r, op, &hint);
    }
    case SQLITE_FCNTL_CHUNK_SIZE:
        // Growing the real file in chunks would make its size minus the offset stop being a
        // whole number of pages; the hint is declined.
        return SQLITE_OK;
    default:
        return r->pMethods->xFileControl(r, op, arg);
    }
}
int xSectorSize(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSectorSize(r);
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xDeviceCharacteristics(r);
}

// Shared memory for the write-ahead log's index is the real file's: the unix VFS keys it by the
// database file's identity and keeps it in the "-shm" file beside it, which has no header.
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xShmMap(r, region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xShmLock(r, offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    r->pMethods->xShmBarrier(r);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->xShmUnmap(r, deleteFlag);
}
// Memory-mapped pages come from the real file's mapping, which holds page 0 too: each page is
// handed out at its place in the real file. Reads of a mapped file copy nothing.
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out)
{
    sqlite3_file* r = realOf(f);
    *out = nullptr;
    return r->pMethods->iVersion >= 3 ? r->pMethods->xFetch(r, offset + kImageOffset, n, out) : SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods->iVersion >= 3 ? r->pMethods->xUnfetch(r, offset + kImageOffset, page) : SQLITE_OK;
}

// Version 2 brings shared memory, so the write-ahead log works; version 3 the mapping.
const sqlite3_io_methods offsetMethods = {3,
                                          xClose,
                                          xRead,
                                          xWrite,
                                          xTruncate,
                                          xSync,
                                          xFileSize,
                                          xLock,
                                          xUnlock,
                                          xCheckReservedLock,
                                          xFileControl,
                                          xSectorSize,
                                          xDeviceCharacteristics,
                                          xShmMap,
                                          xShmLock,
                                          xShmBarrier,
                                          xShmUnmap,
                                          xFetch,
                                          xUnfetch};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    if (!(flags & SQLITE_OPEN_MAIN_DB)) {
        // Journals, the write-ahead log and temporary files use the real VFS's own methods
        // directly, without the offset; the buffer is at least as large as the real VFS asks for.
        return origVfs->xOpen(origVfs, name, f, flags, outFlags);
    }
    auto* of = reinterpret_cast<OffsetFile*>(f);
    of->base.pMethods = nullptr;
    of->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + alignedHeader());
    of->real->pMethods = nullptr;
    // A data file this opening creates (a compacted copy, a backup) is its owner's only; its
    // journal, log and shared-memory index take the data file's mode from it.
    struct stat st
    {
    };
    const bool creates = (flags & SQLITE_OPEN_CREATE) && name && ::stat(name, &st) != 0 && errno == ENOENT;
    int rc = origVfs->xOpen(origVfs, name, of->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (of->real->pMethods)
            of->real->pMethods->xClose(of->real);
        of->real->pMethods = nullptr;
        return rc;
    }
    if (creates)
        ::chmod(name, S_IRUSR | S_IWUSR);
    of->base.pMethods = &offsetMethods;
    return SQLITE_OK;
}

int vDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return origVfs->xDelete(origVfs, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return origVfs->xAccess(origVfs, name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return origVfs->xFullPathname(origVfs, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name)
{
    return origVfs->xDlOpen(origVfs, name);
}
void vDlError(sqlite3_vfs*, int n, char* msg)
{
    origVfs->xDlError(origVfs, n, msg);
}
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void)
{
    return origVfs->xDlSym(origVfs, h, sym);
}
void vDlClose(sqlite3_vfs*, void* h)
{
    origVfs->xDlClose(origVfs, h);
}
int vRandomness(sqlite3_vfs*, int n, char* out)
{
    return origVfs->xRandomness(origVfs, n, out);
}
int vSleep(sqlite3_vfs*, int us)
{
    return origVfs->xSleep(origVfs, us);
}
int vCurrentTime(sqlite3_vfs*, double* t)
{
    return origVfs->xCurrentTime(origVfs, t);
}
int vGetLastError(sqlite3_vfs*, int n, char* msg)
{
    return origVfs->xGetLastError ? origVfs->xGetLastError(origVfs, n, msg) : 0;
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    if (origVfs->iVersion >= 2 && origVfs->xCurrentTimeInt64)
        return origVfs->xCurrentTimeInt64(origVfs, t);
    double d = 0;
    int rc = origVfs->xCurrentTime(origVfs, &d);
    *t = sqlite3_int64(d * 86400000.0);
    return rc;
}

} // namespace

bool readBeforeImage(sqlite3* db, void* buf, int size)
{
    // Asked by the VFS's name, not its address: a library that carries its own copy of this
    // engine may have registered the VFS first, and its files have the same layout.
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs ||
        std::strcmp(vfs->zName, kName) != 0 ||
        sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return false;
    sqlite3_file* r = realOf(f);
    // A short read fills the rest with zeros, which is what the caller asks for.
    const int rc = r->pMethods->xRead(r, buf, size, 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

const char* offsetVfsName()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        origVfs = sqlite3_vfs_find("unix");
        if (!origVfs)
            origVfs = sqlite3_vfs_find(nullptr);
        shimVfs.iVersion = 2;
        shimVfs.szOsFile = alignedHeader() + origVfs->szOsFile;
        shimVfs.mxPathname = origVfs->mxPathname;
        shimVfs.zName = kName;
        shimVfs.pAppData = nullptr;
        shimVfs.xOpen = vOpen;
        shimVfs.xDelete = vDelete;
        shimVfs.xAccess = vAccess;
        shimVfs.xFullPathname = vFullPathname;
        shimVfs.xDlOpen = vDlOpen;
        shimVfs.xDlError = vDlError;
        shimVfs.xDlSym = vDlSym;
        shimVfs.xDlClose = vDlClose;
        shimVfs.xRandomness = vRandomness;
        shimVfs.xSleep = vSleep;
        shimVfs.xCurrentTime = vCurrentTime;
        shimVfs.xGetLastError = vGetLastError;
        shimVfs.xCurrentTimeInt64 = vCurrentTimeInt64;
        sqlite3_vfs_register(&shimVfs, 0);
    });
    return kName;
}

} // namespace jet::detail
