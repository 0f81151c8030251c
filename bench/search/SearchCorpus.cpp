// SPDX-License-Identifier: MIT
#include "SearchCorpus.h"

#include "categories/CategoryModel.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace benchsearch {
namespace {

const char* const FortuneDir = "/usr/share/games/fortunes/";
const char* const ChineseFiles[] = {"chinese", "song100", "tang300"};

QStringList passagesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The Chinese files colour their sources with terminal escapes.
    text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
    QStringList out;
    for (const QString& p : text.split(QRegularExpression(QStringLiteral("\n%\n")))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

void generate(const QString& folder, int articles)
{
    const Passages texts = loadPassages();
    QDir().mkpath(folder);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot create the data file");
    for (int c = 1; c <= 40; ++c) {
        NewBoard(QStringLiteral("类别%1").arg(c), {});
        for (int s = 1; s <= 3; ++s)
            NewClass(QString::number(GetBoardID(QStringLiteral("类别%1").arg(c))),
                     QStringLiteral("子类%1-%2").arg(c).arg(s), {});
    }
    std::mt19937 rng(20241212);
    auto pick = [&](bool chinese) -> const QString& {
        const QStringList& from = chinese ? texts.chinese : texts.english;
        return from[int(rng() % unsigned(from.size()))];
    };
    QDateTime when(QDate(2012, 1, 1), QTime(0, 0, 0));
    DataAccess access;
    for (int done = 0; done < articles;) {
        auto rs = access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='-'"));
        for (int k = 0; k < 1000 && done < articles; ++k, ++done) {
            const int board = int(rng() % 40);
            const int sub = int(rng() % 4); // 0: no sub-category
            QString content;
            qsizetype bytes = 0;
            while (bytes < 8000) {
                const QString& p = pick(rng() % 2 == 0);
                content += p + QStringLiteral("\n\n");
                bytes += p.toUtf8().size() + 2;
            }
            QString title = pick(rng() % 2 == 0).section(QLatin1Char('\n'), 0, 0).simplified().left(40);
            when = when.addSecs(1 + rng() % 120);
            rs->AddNew();
            SetFieldText(*rs, "ID",
                         when.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(10 + done % 90));
            SetFieldInt(*rs, "BoardID", 1 + board * 4);
            SetFieldInt(*rs, "ClassID", sub ? 1 + board * 4 + sub : 0);
            SetFieldText(*rs, "Title", title);
            SetFieldText(*rs, "Content", content);
            SetFieldText(*rs, "Author", QStringLiteral("作者%1").arg(rng() % 100));
            rs->SetField(
                "DateAndTime",
                jet::Value::date(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()));
        }
        rs->UpdateBatch();
        if (done % 10000 == 0)
            std::fprintf(stderr, "  %d articles\n", done);
    }
}

} // namespace

Passages loadPassages()
{
    Passages p;
    const QDir dir(QString::fromLatin1(FortuneDir));
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.contains(QLatin1Char('.')))
            continue; // the .dat indexes and .u8 links
        bool chinese = false;
        for (const char* c : ChineseFiles)
            chinese = chinese || name == QLatin1String(c);
        (chinese ? p.chinese : p.english) << passagesOf(dir.filePath(name));
    }
    return p;
}

QString corpusFolder(int articles)
{
    const Passages p = loadPassages();
    if (p.chinese.isEmpty() || p.english.isEmpty())
        return {};
    // SCRIVORA_SEARCH_FOLDER names another copy of the corpus (one whose index is being rebuilt).
    const QString other = qEnvironmentVariable("SCRIVORA_SEARCH_FOLDER");
    const QString folder =
        other.isEmpty() ? QStringLiteral("/tmp/scrivora-bench-search-%1").arg(articles) : other;
    const QByteArray lock = (folder + QStringLiteral(".lock")).toUtf8();
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock the corpus");
    try {
        if (!QFile::exists(folder + QStringLiteral("/Scrivlet.Dat"))) {
            std::fprintf(stderr, "generating %d articles into %s ...\n", articles, qPrintable(folder));
            const QString fresh = folder + QStringLiteral(".new");
            QDir(fresh).removeRecursively();
            generate(fresh, articles);
            QDir(folder).removeRecursively();
            QDir().rename(fresh, folder);
        }
        // A file whose index is of an older form gets a new one on its first open; searches are
        // measured once it is complete.
        Global::setAppPath(folder);
        Global::DbConnect = datafile::BuildDbConnect();
        DataAccess access; // the engine's header stays in place meanwhile
        const std::string connection = datafile::BuildDbConnect().toStdString();
        for (jet::TextIndexProgress step; !(step = jet::TextIndex::Build(connection, 2000)).complete;)
            std::fprintf(stderr, "  text index: %lld of %lld articles\n", static_cast<long long>(step.done),
                         static_cast<long long>(step.total));
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return folder;
}

} // namespace benchsearch
