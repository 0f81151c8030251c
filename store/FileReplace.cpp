// SPDX-License-Identifier: MIT
#include "store/FileReplace.h"
#include "platform/jet/UniqueFd.h"

#include "platform/jet/Jet.h"
#include "platform/jet/Publish.h"
#include "store/WorkProgress.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filereplace {
namespace {

// The path as bytes in the local 8-bit encoding, as the POSIX calls and the jet functions take it.
std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// `what` is a Chinese text: it must stay a QString, never pass through a Latin-1 view.
QString systemError(const QString& what, const QString& path)
{
    // errno is read first, before any QString work can change it. Callers therefore call this
    // right after the failing call, before any cleanup such as unlink.
    const int code = errno;
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code)));
}

using Fd = jet::UniqueFd;

// Copies with the kernel where it can, in slices so that progress can be reported.
bool copyBytes(int in, int out, qint64 size, WorkProgress* progress)
{
    // 16 MiB slices: a 40 MiB file is copied as 16, 16 and 8 MiB, with progress set after each
    // slice.
    constexpr qint64 Slice = 16 << 20;
    qint64 done = 0;
    bool kernelCopy = true;
    std::string buffer;
    while (done < size) {
        const size_t want = size_t(std::min(Slice, size - done));
        ssize_t got = -1;
        if (kernelCopy) {
            got = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
            // These errors mean the kernel cannot copy between these two files, for example across
            // file systems. The same slice is then retried with read and write, and kernel copying
            // is not tried again for this file.
            if (got < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(want);
            got = ::read(in, buffer.data(), want);
            // A write that takes fewer bytes than were read counts as a failure.
            if (got > 0 && ::write(out, buffer.data(), size_t(got)) != got)
                return false;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 before `size` is reached means the source ran out early. E.g. a file
        // measured at 40 MiB that shrank to 30 MiB fails at the third slice.
        if (got <= 0)
            return false; // an error, or the file became shorter while it was copied
        done += got;
        if (progress)
            progress->setDone(done);
    }
    return true;
}

} // namespace

QString TempNameBeside(const QString& target)
{
    return QFile::decodeName(QByteArray::fromStdString(jet::tempPathBeside(native(target))));
}

void RemoveLeftovers(const QString& folder)
{
    jet::removeAbandonedTempFiles(native(folder));
}

bool CopyToNew(const QString& from, const QString& to, WorkProgress* progress, QString* error)
{
    Fd in(::open(native(from).c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        *error = systemError(QStringLiteral("无法读取"), from);
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(in.get(), &st) != 0) {
        *error = systemError(QStringLiteral("无法读取"), from);
        return false;
    }
    // O_EXCL makes an existing `to` a failure rather than overwriting it. The new file is readable
    // and writable by its owner only.
    Fd out(::open(native(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        *error = systemError(QStringLiteral("无法创建"), to);
        return false;
    }
    // Only the st_size bytes measured by fstat are copied, so anything appended during the copy is
    // left out. fsync must succeed before the copy counts as done.
    if (!copyBytes(in.get(), out.get(), st.st_size, progress) || ::fsync(out.get()) != 0) {
        *error = systemError(QStringLiteral("复制失败"), to);
        ::unlink(native(to).c_str());
        return false;
    }
    return true;
}

namespace {

bool publish(const QString& temp, const QString& target, jet::Replace replace, QString* error)
{
    try {
        // Only jet::Error is turned into `error`; any other exception passes on to the caller.
        jet::publishFile(native(temp), native(target), replace);
        return true;
    } catch (const jet::Error& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace

bool ReplaceWith(const QString& temp, const QString& target, QString* error)
{
    return publish(temp, target, jet::Replace::Allow, error);
}

bool PublishNew(const QString& temp, const QString& target, QString* error)
{
    return publish(temp, target, jet::Replace::Never, error);
}

bool AddName(const QString& existing, const QString& newName, QString* error)
{
    // A hard link: it fails with EEXIST when `newName` exists, and with EXDEV when the two names
    // lie on different file systems.
    if (::link(native(existing).c_str(), native(newName).c_str()) != 0) {
        *error = systemError(QStringLiteral("无法建立链接"), newName);
        return false;
    }
    return true;
}

} // namespace filereplace
