// SPDX-License-Identifier: MIT
// Compaction of the data file through the engine, on copies beside the file.
#include "lib/Scrivlet.h"

#include "platform/jet/Jet.h"

#include <QFile>

#include <cstdio>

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

} // namespace

bool Scrivlet::CompactDB(const QString& DBFileName, const QString& DBPassWord)
{
    try {
        const QString folder = folderOf(DBFileName);
        if (!FileExists(DBFileName))
            return false;
        const QString source = folder + QStringLiteral("Scrivlet1.Dat");
        const QString compacted = folder + QStringLiteral("Scrivlet2.Dat");
        // Copies from an earlier failed run would make the copy or the compaction refuse.
        QFile::remove(source);
        QFile::remove(compacted);
        if (!QFile::copy(DBFileName, source))
            return false;
#ifdef SCRIVORA_HAVE_JET
        jet::JetEngine::CompactDatabase(connectionString(source, DBPassWord).toStdString(),
                                        connectionString(compacted, DBPassWord).toStdString());
#else
        // Built without the data-file engine: nothing can be compacted.
        Q_UNUSED(connectionString);
        Q_UNUSED(DBPassWord);
        QFile::remove(source);
        return false;
#endif
        // Replace the data file only once the compacted copy is complete; a failed copy back
        // leaves the original untouched.
        const QString replacement = DBFileName + QStringLiteral(".new");
        QFile::remove(replacement);
        if (!QFile::copy(compacted, replacement))
            return false;
        if (std::rename(QFile::encodeName(replacement).constData(),
                        QFile::encodeName(DBFileName).constData()) != 0) {
            QFile::remove(replacement);
            return false;
        }
        QFile::remove(source);
        QFile::remove(compacted);
        return true;
    } catch (...) {
        return false;
    }
}
