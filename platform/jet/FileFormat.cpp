// SPDX-License-Identifier: MIT
#include "platform/jet/FileFormat.h"
#include "platform/jet/UniqueFd.h"

#include "platform/jet/Jet.h"
#include "platform/jet/Sha256.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace jet::detail {

const char kSignature[15] = {'S', 't', 'a', 'n', 'd', 'a', 'r', 'd', ' ', 'J', 'e', 't', ' ', 'D', 'B'};

namespace {

constexpr std::uint8_t kLead[4] = {0x00, 0x01, 0x00, 0x00};
constexpr std::int64_t kFieldsOffset = 256;
constexpr char kMagic[16] = {'S', 'c', 'r', 'i', 'v', 'o', 'r', 'a', 'J', 'e', 't', 'F', 'i', 'l', 'e', 0};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint32_t kFlagPassword = 1;
constexpr int kVerifierRounds = 16;

// Engine fields: magic[16], version u32 LE, flags u32 LE, salt[16], verifier[32].
struct Fields
{
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    std::array<std::uint8_t, 16> salt{};
    Digest verifier{};
};
constexpr std::size_t kFieldsSize = 16 + 4 + 4 + 16 + 32;

void putU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t getU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Only a verifier is stored: the password itself can not be read back from the file.
Digest verifierFor(const std::array<std::uint8_t, 16>& salt, const std::string& password)
{
    std::string s(reinterpret_cast<const char*>(salt.data()), salt.size());
    Digest d = sha256(s + "scrivora-jet-password\n" + password);
    for (int i = 1; i < kVerifierRounds; ++i)
        d = sha256(std::string(reinterpret_cast<const char*>(d.data()), d.size()) + s);
    return d;
}

bool constantTimeEqual(const Digest& a, const Digest& b)
{
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

// Whether password opens a file whose page zero holds salt and verifier. A kept connection is
// checked again before every operation: the last salt, verifier and password found to agree are
// remembered, so the same check does not run the digest's rounds again.
bool passwordOpens(const std::array<std::uint8_t, 16>& salt, const Digest& verifier,
                   const std::string& password)
{
    struct Agreed
    {
        std::array<std::uint8_t, 16> salt{};
        Digest verifier{};
        std::string password;
        bool known = false;
    };
    static std::mutex mutex;
    static Agreed last;
    {
        const std::lock_guard lock(mutex);
        if (last.known && last.salt == salt && last.verifier == verifier && last.password == password)
            return true;
    }
    if (!constantTimeEqual(verifierFor(salt, password), verifier))
        return false;
    const std::lock_guard lock(mutex);
    last = Agreed{salt, verifier, password, true};
    return true;
}

using Fd = UniqueFd;

std::string sysError(const std::string& what, const std::string& path)
{
    return what + " '" + path + "': " + std::strerror(errno);
}

// Reads as many bytes as the file has, up to size.
std::size_t readAt(int fd, std::uint8_t* buf, std::size_t size, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, buf + done, size - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

void writeAt(int fd, const std::uint8_t* buf, std::size_t size, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, buf + done, size - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error(Error::Code::Io,
                        std::string("Could not write the data file: ") + std::strerror(errno));
        done += std::size_t(n);
    }
}

int openForRead(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw Error(Error::Code::FileNotFound, "The data file '" + path + "' does not exist.");
        throw Error(Error::Code::Io, sysError("Could not open the data file", path));
    }
    return fd;
}

} // namespace

namespace {

// The checks of page 0 once it is read: `got` bytes of it, from a file of `fileSize` bytes.
void checkPageZeroBytes(const std::array<std::uint8_t, kImageOffset>& page, std::size_t got,
                        std::int64_t fileSize, const std::string& path, const std::string& password)
{
    if (got < 19)
        throw Error(Error::Code::BadFormat, "'" + path + "' is too short to be a data file.");
    if (std::memcmp(page.data() + kSignatureOffset, kSignature, sizeof kSignature) != 0)
        throw Error(Error::Code::NotJetFile,
                    "'" + path + "' does not carry the \"Standard Jet DB\" signature; it can not be opened.");
    if (got < page.size() || fileSize < kImageOffset)
        throw Error(Error::Code::BadFormat, "'" + path + "' is truncated: its first page is incomplete.");
    const std::uint8_t* f = page.data() + kFieldsOffset;
    if (std::memcmp(page.data(), kLead, sizeof kLead) != 0 || std::memcmp(f, kMagic, sizeof kMagic) != 0)
        throw Error(Error::Code::BadFormat, "'" + path + "' is not a data file of this engine.");
    Fields fields;
    fields.version = getU32(f + 16);
    fields.flags = getU32(f + 20);
    std::memcpy(fields.salt.data(), f + 24, 16);
    std::memcpy(fields.verifier.data(), f + 40, 32);
    if (fields.version != kFormatVersion)
        throw Error(Error::Code::BadFormat, "'" + path + "' has file format version " +
                                                std::to_string(fields.version) +
                                                ", which this engine does not read.");
    // A file without a password opens whatever password is supplied, as Jet does.
    if ((fields.flags & kFlagPassword) && !passwordOpens(fields.salt, fields.verifier, password))
        throw Error(Error::Code::WrongPassword, "The database password for '" + path + "' is not correct.");
}

} // namespace

FileIdentity checkPageZero(const std::string& path, const std::string& password)
{
    // Opened first and examined through the descriptor: the identity answered is that of the
    // file read, whatever is renamed into its place meanwhile.
    Fd fd(openForRead(path));
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        throw Error(Error::Code::Io, sysError("Could not examine the data file", path));
    if (S_ISDIR(st.st_mode))
        throw Error(Error::Code::FileNotFound, "The data file '" + path + "' does not exist.");
    std::array<std::uint8_t, kImageOffset> page{};
    const std::size_t got = readAt(fd.get(), page.data(), page.size(), 0);
    checkPageZeroBytes(page, got, st.st_size, path, password);
    return {st.st_dev, st.st_ino};
}

bool checkKeptPageZero(const std::string& path, const FileIdentity& opened, const PageZeroReader& read,
                       const std::string& password)
{
    // One look-up of the path tells whether it still names the file the reader has open; the
    // page is then read through that reader's descriptor rather than through a new one.
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || FileIdentity{st.st_dev, st.st_ino} != opened)
        return false;
    std::array<std::uint8_t, kImageOffset> page{};
    const std::size_t got = std::size_t(std::min<std::int64_t>(st.st_size, kImageOffset));
    if (!read(page.data(), page.size()))
        throw Error(Error::Code::Io,
                    "Could not read the first page of '" + path + "' through its connection.");
    checkPageZeroBytes(page, got, st.st_size, path, password);
    return true;
}

void checkImageLength(const std::string& path)
{
    Fd fd(openForRead(path));
    std::uint8_t h[100];
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        throw Error(Error::Code::Io, sysError("Could not examine the data file", path));
    if (readAt(fd.get(), h, sizeof h, kImageOffset) < sizeof h)
        throw Error(Error::Code::BadFormat, "'" + path + "' is truncated: it holds no database.");
    std::uint32_t pageSize = std::uint32_t(h[16]) << 8 | h[17];
    if (pageSize == 1)
        pageSize = 65536;
    auto be32 = [&](int o) {
        return std::uint32_t(h[o]) << 24 | std::uint32_t(h[o + 1]) << 16 | std::uint32_t(h[o + 2]) << 8 |
               h[o + 3];
    };
    // The page count in the header is only trustworthy while it was written by the same
    // change as the change counter (offset 92 equals offset 24).
    if (be32(92) != be32(24))
        return;
    // In write-ahead-log mode (read version 2) newer pages may live in the log, and a checkpoint
    // in progress writes the header before the pages that lengthen the file: the length is
    // checked only while no log is beside the file.
    struct stat logStat
    {
    };
    if (h[18] == 2 && ::stat((path + "-wal").c_str(), &logStat) == 0 && logStat.st_size > 0)
        return;
    const std::int64_t needed = std::int64_t(be32(28)) * pageSize;
    if (st.st_size - kImageOffset < needed)
        throw Error(Error::Code::BadFormat, "'" + path + "' is truncated: part of the database is missing.");
}

void writePageZero(int fd, const std::string& password)
{
    std::array<std::uint8_t, kImageOffset> page{};
    std::memcpy(page.data(), kLead, sizeof kLead);
    std::memcpy(page.data() + kSignatureOffset, kSignature, sizeof kSignature);
    Fields fields;
    fields.version = kFormatVersion;
    if (!password.empty()) {
        fields.flags = kFlagPassword;
        std::random_device rd;
        for (auto& b : fields.salt)
            b = std::uint8_t(rd());
    }
    fields.verifier = verifierFor(fields.salt, password);
    std::uint8_t* f = page.data() + kFieldsOffset;
    std::memcpy(f, kMagic, sizeof kMagic);
    putU32(f + 16, fields.version);
    putU32(f + 20, fields.flags);
    std::memcpy(f + 24, fields.salt.data(), 16);
    std::memcpy(f + 40, fields.verifier.data(), 32);
    static_assert(kFieldsOffset + kFieldsSize <= kSlotOffset);
    // Two writes around the program's slot, so that not even zeros are written over it.
    writeAt(fd, page.data(), std::size_t(kSlotOffset), 0);
    writeAt(fd, page.data() + kSlotOffset + kSlotSize, std::size_t(kImageOffset - kSlotOffset - kSlotSize),
            kSlotOffset + kSlotSize);
}

bool pathExists(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void syncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw Error(Error::Code::Io, sysError("Could not open", path));
    Fd guard(fd);
    if (::fsync(fd) != 0)
        throw Error(Error::Code::Io, sysError("Could not flush", path));
}

void syncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw Error(Error::Code::Io, sysError("Could not open folder", dir));
    Fd guard(fd);
    if (::fsync(fd) != 0 && errno != EINVAL)
        throw Error(Error::Code::Io, sysError("Could not flush folder", dir));
}

void moveNoReplace(const std::string& from, const std::string& to)
{
    // link() refuses an existing target, so the target appears whole or not at all and an
    // existing file is never replaced.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            throw Error(Error::Code::AlreadyExists, "The file '" + to + "' already exists.");
        throw Error(Error::Code::Io, sysError("Could not create", to));
    }
    ::unlink(from.c_str());
}

namespace {

// When a process started, in seconds since the epoch; nothing when it does not run (a process
// that has ended but was not yet waited for included).
std::optional<double> processStart(int pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    std::FILE* f = std::fopen(path, "re");
    if (!f)
        return std::nullopt;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The name in parentheses may hold spaces; the 22nd field, after it, counts clock ticks
    // from boot.
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long ticks = 0;
    char state = 0;
    if (!rest ||
        std::sscanf(rest + 1,
                    " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &state, &ticks) != 2 ||
        state == 'Z' || state == 'X')
        return std::nullopt;
    static const long long bootTime = [] {
        long long btime = 0;
        if (std::FILE* st = std::fopen("/proc/stat", "re")) {
            char l[256];
            while (std::fgets(l, sizeof l, st))
                if (std::sscanf(l, "btime %lld", &btime) == 1)
                    break;
            std::fclose(st);
        }
        return btime;
    }();
    return double(bootTime) + double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

// A temporary file of process `pid` is abandoned when no such process runs, or when the process
// of that number started after the file last changed: the number was given anew (after a restart
// of the system, or to the next copy of the program in a fresh container). The change time, not
// the write time: a second name given to an old file (a hard link) changes its inode now.
bool abandoned(int pid, const std::string& file)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) != 0)
        return false;
    const std::optional<double> started = processStart(pid);
    if (!started)
        return ::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0; // ended, not yet waited for
    constexpr double kSlack = 2.0; // the boot time and the file's time are whole seconds
    return double(st.st_ctime) + kSlack < *started;
}

} // namespace

void removeAbandonedTempFiles(const std::string& folder)
{
    // A process killed while it built a file leaves its temporary copy behind; a copy whose
    // process no longer runs will never be finished or removed by anyone else.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        int pid = 0;
        int consumed = 0;
        const std::string name = entry->d_name;
        // The copy itself, or the journal the storage layer keeps beside it while writing.
        if (std::sscanf(name.c_str(), ".jet-%d-%*16[0-9a-f].tmp%n", &pid, &consumed) != 1 || pid <= 0 ||
            (name.compare(std::size_t(consumed), std::string::npos, "") != 0 &&
             name.compare(std::size_t(consumed), std::string::npos, "-journal") != 0))
            continue;
        const std::string path = folder + "/" + name;
        if (abandoned(pid, path))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

std::string siblingTempName(const std::string& path)
{
    removeAbandonedTempFiles(directoryOf(path));
    static std::mt19937_64 rng{std::random_device{}()};
    char buf[40];
    std::snprintf(buf, sizeof buf, ".jet-%d-%016llx.tmp", int(::getpid()),
                  static_cast<unsigned long long>(rng()));
    return directoryOf(path) + "/" + buf;
}

} // namespace jet::detail
