// SPDX-License-Identifier: MIT
// Search of the text read from attachments, on a store of 100 000 articles with 50 000 attachments
// whose text is stored as the background reading stores it (a row per page): two thirds documents
// of one to four pages cut from the fortune texts, one third pictures whose text reads as OCR
// gives it (short lines, a few characters misread). Each query shape is the search the panel
// sends with "包括附件" and no field (the attachments alone), its count and first page of 30
// read; beside it the same search on the plain engine (a scan of every page), whose rows must be
// the same (counter "same" = 1), and the search with the field 全部 as well, by the index and by
// a scan of every article and page, whose rows must be the same too. The index's share of the
// data file is printed once.
//
// SCRIVORA_ATTACH_ARTICLES and SCRIVORA_ATTACH_FILES set other sizes.
#include "../StoreCorpus.h"
#include "SearchCorpus.h"

#include "platform/jet/OffsetVfs.h"
#include "store/AttachmentSearch.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

int sizeFrom(const char* variable, int otherwise)
{
    const int n = qEnvironmentVariableIntValue(variable);
    return n > 0 ? n : otherwise;
}
const int Articles = sizeFrom("SCRIVORA_ATTACH_ARTICLES", 100000);
const int Files = sizeFrom("SCRIVORA_ATTACH_FILES", 50000);

// A picture's text as OCR reads it: the passage's lines cut short, one character in 40 misread.
QString ocrLike(const QString& passage, std::mt19937& rng)
{
    static const QString misread = QStringLiteral("口日曰人入未末己已");
    QString out;
    int column = 0;
    for (const QChar c : passage) {
        if (c == QLatin1Char('\n'))
            continue;
        out += rng() % 40 == 0 ? misread.at(int(rng() % unsigned(misread.size()))) : c;
        if (++column % 18 == 0)
            out += QLatin1Char('\n');
    }
    return out;
}

void addAttachments(const QString& folder)
{
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    const benchsearch::Passages texts = benchsearch::loadPassages();
    std::mt19937 rng(20261213);
    auto pick = [&](bool chinese) -> const QString& {
        const QStringList& from = chinese ? texts.chinese : texts.english;
        return from[int(rng() % unsigned(from.size()))];
    };
    QStringList ids;
    QList<qint64> boards;
    {
        DataAccess access;
        auto rs = DataAccess::Open(QStringLiteral("Select * FROM [Article]"), jet::adUseServer,
                                   jet::adLockReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            ids << FieldText(*rs, "ID");
            boards << FieldInt(*rs, "BoardID");
        }
    }
    DataAccess access;
    for (int done = 0; done < Files;) {
        auto rs = access.Write(QStringLiteral("Select * FROM [Adjunct] WHERE ID=-1"));
        for (int k = 0; k < 1000 && done < Files; ++k, ++done) {
            const int article = int(qint64(done) * ids.size() / Files);
            const bool picture = done % 3 == 2;
            rs->AddNew();
            SetFieldText(*rs, "StrID", ids[article]);
            SetFieldInt(*rs, "BoardID", boards[article]);
            SetFieldText(*rs, "FileName",
                         QStringLiteral("file%1.%2").arg(done).arg(QLatin1String(picture ? "png" : "pdf")));
            SetFieldText(*rs, "FileExt", picture ? QStringLiteral("png") : QStringLiteral("pdf"));
            SetFieldInt(*rs, "FileSize", 1);
            SetFieldBytes(*rs, "FileData", QByteArray("x"));
        }
        rs->UpdateBatch();
    }
    struct File
    {
        qint64 id;
        QString article, name;
    };
    QList<File> files;
    {
        auto rs = DataAccess::Open(QStringLiteral("Select * FROM [Adjunct] ORDER BY ID"), jet::adUseServer,
                                   jet::adLockReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            files.append({FieldInt(*rs, "ID"), FieldText(*rs, "StrID"), FieldText(*rs, "FileName")});
    }
    for (qsizetype done = 0; done < files.size();) {
        auto state =
            access.Write(QStringLiteral("Select * FROM [ScrivoraAttachmentText] WHERE AdjunctID=-1"));
        auto pages =
            access.Write(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE AdjunctID=-1"));
        for (int k = 0; k < 1000 && done < files.size(); ++k, ++done) {
            const File& f = files.at(done);
            const bool picture = f.name.endsWith(QLatin1String(".png"));
            const int count = picture ? 1 : 1 + int(rng() % 4);
            for (int p = 0; p < count; ++p) {
                QString text;
                if (picture)
                    text = ocrLike(pick(true), rng);
                else
                    while (text.size() < 1500)
                        text += pick(rng() % 2 == 0) + QStringLiteral("\n\n");
                pages->AddNew();
                SetFieldInt(*pages, "AdjunctID", f.id);
                SetFieldText(*pages, "StrID", f.article);
                SetFieldInt(*pages, "Page", p);
                SetFieldText(*pages, "Body", text);
            }
            state->AddNew();
            SetFieldInt(*state, "AdjunctID", f.id);
            SetFieldText(*state, "StrID", f.article);
            SetFieldText(*state, "FileName", f.name);
            SetFieldInt(*state, "State", 1);
            SetFieldInt(*state, "Pages", count);
        }
        pages->UpdateBatch();
        state->UpdateBatch();
        if (done % 10000 == 0)
            std::fprintf(stderr, "  %lld attachments\n", static_cast<long long>(done));
    }
}

void makeStore(const QString& into)
{
    const benchsearch::Passages texts = benchsearch::loadPassages();
    std::mt19937 rng(20241212);
    QDateTime when(QDate(2012, 1, 1), QTime(0, 0, 0));
    bench::writeStore(into, 40, Articles, [&](int) {
        bench::CorpusArticle a;
        a.category = int(rng() % 40);
        const QStringList& from = rng() % 2 ? texts.chinese : texts.english;
        a.content = from[int(rng() % unsigned(from.size()))];
        a.title = a.content.section(QLatin1Char('\n'), 0, 0).simplified().left(40);
        when = when.addSecs(1 + rng() % 120);
        a.when = when;
        return a;
    });
    addAttachments(into);
}

bool useStore()
{
    static const QString folder = [] {
        if (benchsearch::loadPassages().chinese.isEmpty())
            return QString();
        return bench::cachedFolder(
            QStringLiteral("/tmp/scrivora-bench-attach-%1-%2").arg(Articles).arg(Files), Articles, makeStore,
            [](const QString& made) {
                Global::setAppPath(made);
                Global::DbConnect = datafile::BuildDbConnect();
                benchsearch::completeIndex();
            });
    }();
    if (folder.isEmpty())
        return false;
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    return true;
}

struct Shape
{
    const char* name;
    const char* keyword;
};
// The shapes of the article search: common and rare Chinese characters and pairs, a phrase, an
// English word and phrase, a mixed keyword, symbols, and one with no hits.
const Shape Shapes[] = {
    {"Char1Common", "人"},    {"Char1Rare", "鹤"},      {"Char2Common", "不知"},
    {"Char2Rare", "琵琶"},    {"Phrase4", "明月几时"},  {"English", "computer"},
    {"Mixed", "Debian 项目"}, {"NoHits", "量子纠缠"},   {"SymbolCpp", "C++"},
    {"SymbolCSharp", "C#"},   {"SymbolDotNet", ".NET"}, {"SymbolEMail", "e-mail"},
    {"SymbolTag", "<b>"},     {"Letter1Common", "a"},   {"PhraseEnglish", "the end of"},
};

search::Request request(const Shape& s, bool withField)
{
    search::Request q;
    q.keyword = QString::fromUtf8(s.keyword);
    q.field = search::Field::All;
    q.fields = withField;
    q.attachments = true;
    return q;
}

// Every row of the search, one line each, for comparing the index with a scan.
QStringList allRows(const search::Request& q)
{
    QStringList out;
    for (const search::Row& r : search::FindRows(q, 1, 0).rows)
        out << r.hit.id + QLatin1Char('\t') + (r.attachment ? r.attachment->fileName : QString()) +
                   QLatin1Char('\t') + QString::number(r.attachment ? r.attachment->page : 0);
    return out;
}

void searchShape(benchmark::State& state, const Shape& s, bool index, bool withField)
{
    if (!useStore()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    const search::Request q = request(s, withField);
    jet::TextIndex::SetUsedForSearches(index);
    long hits = 0;
    for (auto _ : state) {
        const search::RowPage page = search::FindRows(q, 1, 30);
        hits = page.count;
        benchmark::DoNotOptimize(page);
    }
    state.counters["hits"] = double(hits);
    if (!index) {
        // The rows of the plain engine against those of the index, once.
        const QStringList scanned = allRows(q);
        jet::TextIndex::SetUsedForSearches(true);
        state.counters["same"] = allRows(q) == scanned ? 1 : 0;
    }
    jet::TextIndex::SetUsedForSearches(true);
}

void reportSizes()
{
    if (!useStore())
        return;
    const QString path = Global::AppPath() + QStringLiteral("/") + datafile::FileName;
    DataAccess access;
    sqlite3* db = nullptr;
    double all = 0, pages = 0;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, jet::detail::offsetVfsName()) ==
        SQLITE_OK) {
        for (const auto& [pattern, into] :
             {std::pair{"jet$fts$%", &all}, std::pair{"jet$fts$ScrivoraAttachmentPage$%", &pages}}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE ?", -1, &st,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, pattern, -1, SQLITE_STATIC);
                if (sqlite3_step(st) == SQLITE_ROW)
                    *into = sqlite3_column_double(st, 0);
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    const double file = double(QFileInfo(path).size());
    std::fprintf(stderr,
                 "%d articles, %d attachments: data file %.1f MB, text index %.1f MB = %.1f %% of the file "
                 "(attachment text's part %.1f MB = %.1f %%)\n",
                 Articles, Files, file / 1e6, all / 1e6, 100.0 * all / file, pages / 1e6,
                 100.0 * pages / file);
}

void registerAll()
{
    for (const Shape& s : Shapes) {
        const std::string name = s.name;
        benchmark::RegisterBenchmark(("Attachments/Index/" + name).c_str(), [s](benchmark::State& st) {
            searchShape(st, s, true, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("AttachmentsAndAll/Index/" + name).c_str(), [s](benchmark::State& st) {
            searchShape(st, s, true, true);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Attachments/Plain/" + name).c_str(),
                                     [s](benchmark::State& st) { searchShape(st, s, false, false); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("AttachmentsAndAll/Plain/" + name).c_str(),
                                     [s](benchmark::State& st) { searchShape(st, s, false, true); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    reportSizes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
