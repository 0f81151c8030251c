// SPDX-License-Identifier: MIT
// Path splitting and the temporary folder. Both "/" and "\" separate folders.
#include "lib/Scrivlet.h"

#include <QDir>

namespace {

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

} // namespace

QString Scrivlet::GetTmpPath()
{
    QString path = QDir::tempPath();
    if (path.isEmpty())
        return QString();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString Scrivlet::GetFileName(const QString& Str)
{
    const qsizetype sep = lastSeparator(Str);
    return sep < 0 ? QString() : Str.mid(sep + 1);
}

QString Scrivlet::GetFilePath(const QString& Str)
{
    const qsizetype sep = lastSeparator(Str);
    return sep < 0 ? QString() : Str.left(sep + 1);
}

QString Scrivlet::GetFileExt(const QString& Str)
{
    // Only a dot in the last name counts: a dot in a folder name ("~/.cache/notes") is no extension.
    const qsizetype dot = Str.lastIndexOf(u'.');
    if (dot < 0 || dot < lastSeparator(Str))
        return QString();
    return Str.mid(dot);
}

void Scrivlet::GetPathName(const QString& Path, QString& FolderPath, QString& FilePath)
{
    const QString upper = Path.toUpper();
    const qsizetype sep = lastSeparator(upper);
    if (sep < 0)
        return;
    FolderPath = upper.left(sep + 1);
    // Upper-casing first is what makes ".htm" and ".mht" in any case disappear.
    FilePath = upper.mid(sep + 1).remove(QStringLiteral(".HTM")).remove(QStringLiteral(".MHT"));
}
