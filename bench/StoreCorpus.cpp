// SPDX-License-Identifier: MIT
#include "StoreCorpus.h"

#include "categories/CategoryModel.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace bench {

void writeStore(const QString& folder, int categories, int articles,
                const std::function<CorpusArticle(int done)>& next)
{
    // Global is pointed at the folder before CreateNewDatabase, so the data file is made there.
    QDir().mkpath(folder);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot create the data file");
    // Each category is followed by its three sub-categories, giving the row order that the IDs at
    // BoardID and ClassID rely on.
    for (int c = 1; c <= categories; ++c) {
        NewBoard(QStringLiteral("类别%1").arg(c), {});
        for (int s = 1; s <= 3; ++s)
            NewClass(QString::number(GetBoardID(QStringLiteral("类别%1").arg(c))),
                     QStringLiteral("子类%1-%2").arg(c).arg(s), {});
    }
    DataAccess access;
    for (int done = 0; done < articles;) {
        // An empty recordset that matches no row, filled with up to 1000 articles per UpdateBatch.
        auto rs = access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='-'"));
        for (int k = 0; k < 1000 && done < articles; ++k, ++done) {
            const CorpusArticle a = next(done);
            rs->AddNew();
            // A 14-digit timestamp plus two digits 10–99. For example, 2015-03-04 05:06:07 with
            // done 95 gives "2015030405060715".
            SetFieldText(*rs, "ID",
                         a.when.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(10 + done % 90));
            // Board rows were made category by category: each category then its three sub-categories.
            SetFieldInt(*rs, "BoardID", 1 + a.category * 4);
            // Category 2 with sub-category 3 gives BoardID 9 and ClassID 12.
            SetFieldInt(*rs, "ClassID", a.subCategory ? 1 + a.category * 4 + a.subCategory : 0);
            SetFieldText(*rs, "Title", a.title);
            SetFieldText(*rs, "Content", a.content);
            SetFieldText(*rs, "Author", a.author);
            rs->SetField(
                "DateAndTime",
                jet::Value::date(a.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()));
        }
        rs->UpdateBatch();
        // Batches end at multiples of 1000, so progress prints at every 10000 and at a final total
        // that is such a multiple.
        if (done % 10000 == 0)
            std::fprintf(stderr, "  %d articles\n", done);
    }
}

QString cachedFolder(const QString& folder, int articles,
                     const std::function<void(const QString& into)>& make,
                     const std::function<void(const QString& folder)>& ready)
{
    const QByteArray lock = (folder + QStringLiteral(".lock")).toUtf8();
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock the corpus");
    try {
        // The data file's presence marks a finished folder. It is built in folder.new and only
        // renamed into place once make returns, so a folder interrupted mid-make is never taken as
        // done.
        if (!QFile::exists(folder + QStringLiteral("/Scrivlet.Dat"))) {
            std::fprintf(stderr, "generating %d articles into %s ...\n", articles, qPrintable(folder));
            const QString fresh = folder + QStringLiteral(".new");
            QDir(fresh).removeRecursively();
            make(fresh);
            QDir(folder).removeRecursively();
            QDir().rename(fresh, folder);
        }
        if (ready)
            ready(folder);
    } catch (...) {
        ::close(fd);
        // The descriptor is closed before rethrowing, so the lock does not outlive a failed make
        // or ready.
        throw;
    }
    ::close(fd);
    return folder;
}

} // namespace bench
