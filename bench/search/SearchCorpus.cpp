// SPDX-License-Identifier: MIT
#include "SearchCorpus.h"

#include "../StoreCorpus.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <random>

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
    std::mt19937 rng(20241212);
    auto pick = [&](bool chinese) -> const QString& {
        const QStringList& from = chinese ? texts.chinese : texts.english;
        return from[int(rng() % unsigned(from.size()))];
    };
    QDateTime when(QDate(2012, 1, 1), QTime(0, 0, 0));
    bench::writeStore(folder, 40, articles, [&](int) {
        bench::CorpusArticle a;
        a.category = int(rng() % 40);
        a.subCategory = int(rng() % 4);
        qsizetype bytes = 0;
        while (bytes < 8000) {
            const QString& p = pick(rng() % 2 == 0);
            a.content += p + QStringLiteral("\n\n");
            bytes += p.toUtf8().size() + 2;
        }
        a.title = pick(rng() % 2 == 0).section(QLatin1Char('\n'), 0, 0).simplified().left(40);
        when = when.addSecs(1 + rng() % 120);
        a.when = when;
        a.author = QStringLiteral("作者%1").arg(rng() % 100);
        return a;
    });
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
    return bench::cachedFolder(
        folder, articles, [articles](const QString& into) { generate(into, articles); },
        [](const QString& made) {
            // A file whose index is of an older form gets a new one on its first open; searches are
            // measured once it is complete. SCRIVORA_SEARCH_NO_BUILD leaves that to another process
            // (one that only reads the contents, to write them out for recoll meanwhile).
            Global::setAppPath(made);
            Global::DbConnect = datafile::BuildDbConnect();
            if (qEnvironmentVariableIsSet("SCRIVORA_SEARCH_NO_BUILD"))
                return;
            completeIndex();
        });
}

void completeIndex()
{
    DataAccess access; // the engine's header stays in place meanwhile
    const std::string connection = Global::DbConnect.toStdString();
    for (jet::TextIndexProgress step; !(step = jet::TextIndex::Build(connection, 2000)).complete;)
        std::fprintf(stderr, "  text index: %lld of %lld rows\n", static_cast<long long>(step.done),
                     static_cast<long long>(step.total));
    // As the program does once an index is built: its pieces merged into one.
    if (jet::TextIndex::Pieces(connection) > 1) {
        std::fprintf(stderr, "  text index: merging %d pieces\n", jet::TextIndex::Pieces(connection));
        while (jet::TextIndex::Merge(connection, 4000)) {
        }
    }
}

} // namespace benchsearch
