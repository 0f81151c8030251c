// SPDX-License-Identifier: MIT
// File tests and byte conversions. Text is converted with UTF-8, the system code page here.
#include "lib/Scrivlet.h"

#include <QFileInfo>

namespace {

// A name that starts with "." is hidden; hidden entries count as missing, as does any
// name that cannot be listed.
bool isListable(const QString& name, QFileInfo& info)
{
    if (name.trimmed().isEmpty())
        return false;
    info = QFileInfo(name);
    if (info.fileName().startsWith(QLatin1Char('.')))
        return false;
    return info.exists();
}

} // namespace

QByteArray Scrivlet::STRING_TO_BYTES(QString& sString)
{
    return sString.toUtf8();
}

QString Scrivlet::BYTES_TO_STRING(QByteArray& bBytes)
{
    return QString::fromUtf8(bBytes);
}

bool Scrivlet::FileExists(const QString& FileName)
{
    QFileInfo info;
    return isListable(FileName, info) && !info.isDir();
}

bool Scrivlet::DirectoryExists(const QString& DirName)
{
    // A file of that name answers true as well as a folder.
    QFileInfo info;
    return isListable(DirName, info);
}

extern "C" _Scrivlet* CreateScrivlet()
{
    return new Scrivlet;
}
