// SPDX-License-Identifier: MIT
#include "SpecialFile.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool makeSpecialFile(SpecialFile kind, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (kind == SpecialFile::Pipe)
        return ::mkfifo(native.constData(), 0600) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit in sun_path with room left for the terminating zero, which the zeroed
    // address already holds; longer paths fail.
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    // Binding a stream socket to the address is what creates the socket entry in the folder.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // The entry stays when the socket is closed.
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return made;
}
