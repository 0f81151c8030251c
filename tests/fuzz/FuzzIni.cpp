// SPDX-License-Identifier: MIT
// The settings-file reader and writer take any file: reading never crashes, and a write changes
// the one value it names, which then reads back as written, and no other value.
//
// Input: the first byte picks a section and key from a short list, the next bytes up to a zero
// are the value to write, the rest is the file as found on disk.
#include "platform/profile/Profile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const char* const Names[] = {"Config", "Cut", "a", "x y", "中文"};
constexpr int NameCount = sizeof Names / sizeof Names[0];

QString scratchFile()
{
    // In memory where there is such a folder: every write is flushed to its disk.
    static const QString folder =
        QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QStringLiteral("/tmp");
    static const QString path = folder + QStringLiteral("/scrivora-fuzz-ini-%1.ini").arg(::getpid());
    // Registered after `path` is made, so it runs while `path` still exists.
    static const bool removedAtExit = std::atexit([] { QFile::remove(scratchFile()); }) == 0;
    (void)removedAtExit;
    return path;
}

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// What a value written as `v` reads back as: one line, trimmed, cut to 255 bytes of UTF-8.
bool simpleValue(const QByteArray& v)
{
    for (char c : v)
        if (c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '\0')
            return false;
    return v == v.trimmed() && v.size() <= 255 && QString::fromUtf8(v).toUtf8() == v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString section = QString::fromUtf8(Names[quint8(input[0]) % NameCount]);
    const QString key = QString::fromUtf8(Names[(quint8(input[0]) / NameCount) % NameCount]);
    const qsizetype zero = input.indexOf('\0', 1);
    const QByteArray value = zero < 0 ? input.mid(1) : input.mid(1, zero - 1);
    const QByteArray file = zero < 0 ? QByteArray() : input.mid(zero + 1);

    const QString path = scratchFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file) != file.size())
            return 0;
    }
    // Every other (section, key) pair reads the same before and after the write.
    QString before[NameCount][NameCount];
    for (int s = 0; s < NameCount; ++s)
        for (int k = 0; k < NameCount; ++k)
            before[s][k] = profile::GetPrivateProfileString(
                QString::fromUtf8(Names[s]), QString::fromUtf8(Names[k]), QStringLiteral("\x01"), path);
    if (!profile::WritePrivateProfileString(section, key, QString::fromUtf8(value), path))
        fault("a write to a writable file failed");
    const QString read = profile::GetPrivateProfileString(section, key, QString(), path);
    if (simpleValue(value) && read != QString::fromUtf8(value))
        fault("the written value does not read back");
    for (int s = 0; s < NameCount; ++s)
        for (int k = 0; k < NameCount; ++k) {
            const QString sn = QString::fromUtf8(Names[s]), kn = QString::fromUtf8(Names[k]);
            if (sn.compare(section, Qt::CaseInsensitive) == 0 && kn.compare(key, Qt::CaseInsensitive) == 0)
                continue;
            if (profile::GetPrivateProfileString(sn, kn, QStringLiteral("\x01"), path) != before[s][k])
                fault("a write changed another value");
        }
    return 0;
}
