// SPDX-License-Identifier: MIT
// A small tmpfs of its own mounted over a folder, to see what the program does when the disk
// fills up. Mounting needs root; callers skip when mounted() is false.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

class SmallDisk
{
public:
    SmallDisk(const QString& folder, const char* size) : path_(QFile::encodeName(folder))
    {
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::mount("tmpfs", path_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // As when the user makes room on the disk.
    bool grow(const char* size)
    {
        const QByteArray options = QByteArray("size=") + size;
        return ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT, options.constData()) == 0;
    }
    // Fills what is left of the disk with the file `filler`, to the last block.
    static void fillUp(const QString& filler)
    {
        QFile f(filler);
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }

private:
    QByteArray path_;
    bool mounted_ = false;
};
