// SPDX-License-Identifier: MIT
// Compaction of a data file in place. The engine writes the compacted file beside the original;
// it then replaces the original by one rename, so a process killed at any moment leaves either
// the old file or the new one under the data file's name, never a mix.
#include "lib/Scrivlet.h"
#include "platform/jet/FolderLock.h"
#include "platform/jet/Jet.h"
#include "platform/jet/Publish.h"

#include <QFile>

namespace {

QString connectionString(const QString& dataSource, const QString& password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataSource +
           QStringLiteral(";Jet OLEDB:Database Password=") + password;
}

// The folder of `path`, with its closing separator.
QString folderOf(const QString& path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(sep + 1);
}

// The bytes of page 0 that belong to the program, not to the engine: the header text at offset 4
// and the access-password slot at offset 3328. The compacted file gets the original's, so the
// password survives even when the process ends right after the rename.
constexpr struct
{
    qint64 offset;
    qint64 length;
} ProgramBytes[] = {{4, 15}, {3328, 32}};

bool carryProgramBytes(const QString& from, const QString& to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::ReadWrite))
        return false;
    for (const auto& range : ProgramBytes) {
        if (!source.seek(range.offset) || !target.seek(range.offset))
            return false;
        const QByteArray bytes = source.read(range.length);
        if (bytes.size() != range.length || target.write(bytes) != range.length)
            return false;
    }
    return target.flush();
}

} // namespace

bool Scrivlet::CompactDB(const QString& DBFileName, const QString& DBPassWord)
{
    try {
        const QString folder = folderOf(DBFileName);
        if (!FileExists(DBFileName))
            return false;
        // The data file is replaced below; no other running copy of the program may be writing
        // to it meanwhile, or what it commits would be lost with the old file.
        const jet::FolderLock lock(
            QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).toStdString());
        if (!lock.held())
            return false;
        // The file alone must hold every commit, and no log of it may outlive it beside the new one.
        const jet::SettledFile settled(QFile::encodeName(DBFileName).toStdString());
        const QString source = folder + QStringLiteral("Scrivlet1.Dat");
        const QString compacted = folder + QStringLiteral("Scrivlet2.Dat");
        // Copies from an earlier run that was cut short would make the compaction refuse.
        QFile::remove(source);
        QFile::remove(compacted);
        // The engine only reads the original while it compacts, so it works from the file itself
        // rather than from a copy; the original stays untouched until the rename below.
        jet::JetEngine::CompactDatabase(connectionString(DBFileName, DBPassWord).toStdString(),
                                        connectionString(compacted, DBPassWord).toStdString());
        if (!carryProgramBytes(DBFileName, compacted)) {
            QFile::remove(compacted);
            return false;
        }
        jet::publishFile(QFile::encodeName(compacted).toStdString(),
                         QFile::encodeName(DBFileName).toStdString(), jet::Replace::Allow);
        return true;
    } catch (...) {
        return false;
    }
}
