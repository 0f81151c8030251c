// SPDX-License-Identifier: MIT
// Compaction of the data file through the engine, on copies beside the file.
#include "lib/Scrivlet.h"

#include "platform/jet/FolderLock.h"
#include "platform/jet/Jet.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

// The copies are removed however the compaction ends: on a full disk they would only take the
// room that the next attempt needs.
class Copies
{
public:
    explicit Copies(QStringList paths) : paths_(std::move(paths)) { removeAll(); }
    ~Copies() { removeAll(); }
    Copies(const Copies&) = delete;
    Copies& operator=(const Copies&) = delete;

private:
    void removeAll()
    {
        for (const QString& p : paths_) {
            QFile::remove(p);
            QFile::remove(p + QStringLiteral("-journal"));
        }
    }
    QStringList paths_;
};

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
        const QString source = folder + QStringLiteral("Scrivlet1.Dat");
        const QString compacted = folder + QStringLiteral("Scrivlet2.Dat");
        const Copies copies({source, compacted});
        if (!QFile::copy(DBFileName, source))
            return false;
        jet::JetEngine::CompactDatabase(connectionString(source, DBPassWord).toStdString(),
                                        connectionString(compacted, DBPassWord).toStdString());
        // The compacted copy is complete and on disk; renaming it over the data file replaces
        // the file in one step, so a failure at any point leaves the original untouched.
        if (std::rename(QFile::encodeName(compacted).constData(),
                        QFile::encodeName(DBFileName).constData()) != 0)
            return false;
        syncFolder(folder);
        return true;
    } catch (...) {
        return false;
    }
}
