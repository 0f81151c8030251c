// SPDX-License-Identifier: MIT
#include "FileBytes.h"

#include <QFile>

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate drops the old content first, and a short write counts as a failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool flipByte(const QString& path, qint64 offset)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset))
        return false;
    const QByteArray old = f.read(1);
    if (old.size() != 1 || !f.seek(offset))
        return false;
    // XOR with 0x5a always gives a different byte, and applying it a second time restores the
    // original.
    return f.write(QByteArray(1, static_cast<char>(old.at(0) ^ 0x5a))) == 1;
}
