// SPDX-License-Identifier: MIT
// Search on a store of 100 000 articles of about 8 KB cut from real Chinese and English text.
// Each query shape is the statement the search panel sends, opened with its record count and
// first page read; beside it the same statement on the plain engine (the text index left
// unused: a scan) and an in-memory memmem scan of the same texts, the floor for any scan.
// Saving an article with index upkeep, and the index's share of the file, are reported too.
//
// SCRIVORA_SEARCH_ARTICLES sets another corpus size (e.g. 2000 for a quick look).
#include "SearchCorpus.h"

#include "platform/jet/OffsetVfs.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int articles()
{
    const int n = qEnvironmentVariableIntValue("SCRIVORA_SEARCH_ARTICLES");
    return n > 0 ? n : 100000;
}

bool useCorpus()
{
    static const QString folder = benchsearch::corpusFolder(articles());
    if (folder.isEmpty())
        return false;
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    return true;
}

enum class Field { Title, Content, All };
enum class Engine { Index, Plain };

struct Shape
{
    const char* name;
    const char* keyword;
    Field field;
    bool fuzzy;
    int board; // 0: every category
};

// The keywords: a common and a rare one- and two-character Chinese keyword, a four-character
// phrase, an English word, a mixed keyword and one with no hits.
const Shape Shapes[] = {
    {"Char1Common/Content", "人", Field::Content, true, 0},
    {"Char1Rare/Content", "鹤", Field::Content, true, 0},
    {"Char2Common/Content", "不知", Field::Content, true, 0},
    {"Char2Rare/Content", "琵琶", Field::Content, true, 0},
    {"Phrase4/Content", "明月几时", Field::Content, true, 0},
    {"English/Content", "computer", Field::Content, true, 0},
    {"Mixed/Content", "Debian 项目", Field::Content, true, 0},
    {"NoHits/Content", "量子纠缠", Field::Content, true, 0},
    {"Char2Common/Title", "不知", Field::Title, true, 0},
    {"English/Title", "love", Field::Title, true, 0},
    {"Char2Common/All", "不知", Field::All, true, 0},
    {"English/All", "computer", Field::All, true, 0},
    {"Char1Common/All/Board", "人", Field::All, true, 9},
    {"Char1Common/Content/Board", "人", Field::Content, true, 9},
    {"Char1Common/Title/Board", "人", Field::Title, true, 9},
    {"Char1Rare/All/Board", "鹤", Field::All, true, 9},
    {"Letter/All/Board", "e", Field::All, true, 9},
    {"Char2Common/All/Board", "不知", Field::All, true, 9},
    {"Exact/Title", "Debian", Field::Title, false, 0},
    {"Exact/All", "明月", Field::All, false, 0},
};

QString statement(const Shape& s)
{
    const QString k = QString::fromUtf8(s.keyword);
    auto test = [&](const char* field) -> QString {
        return QStringLiteral("(") + QLatin1String(field) +
               (s.fuzzy ? QString(QStringLiteral(" Like '%") + k + QStringLiteral("%')"))
                        : QString(QStringLiteral("='") + k + QStringLiteral("')")));
    };
    QString cond;
    if (s.field == Field::All)
        cond = QStringLiteral("(") + test("Title") + QStringLiteral(" OR ") + test("Content") +
               QStringLiteral(")");
    else
        cond = test(s.field == Field::Title ? "Title" : "Content");
    QString sql = QStringLiteral("Select * FROM [Article] WHERE ") + cond;
    if (s.board)
        sql += QStringLiteral(" AND (BoardID=%1)").arg(s.board);
    return sql;
}

// Opens the statement and reads what the list shows of the first page.
long firstPage(const QString& sql)
{
    DataAccess access;
    RecordsetPtr rs = access.Read(sql);
    const long count = rs->RecordCount();
    for (int i = 0; i < 30 && !rs->Eof(); ++i, rs->MoveNext()) {
        benchmark::DoNotOptimize(FieldText(*rs, "ID"));
        benchmark::DoNotOptimize(FieldText(*rs, "Title"));
        benchmark::DoNotOptimize(FieldInt(*rs, "BoardID"));
        benchmark::DoNotOptimize(FieldInt(*rs, "ClassID"));
    }
    return count;
}

void search(benchmark::State& state, const Shape& s, Engine engine)
{
    if (!useCorpus()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    jet::TextIndex::SetUsedForSearches(engine == Engine::Index);
    const QString sql = statement(s);
    long hits = 0;
    for (auto _ : state)
        hits = firstPage(sql);
    jet::TextIndex::SetUsedForSearches(true);
    state.counters["hits"] = double(hits);
}

// A page of the plain list the search is set beside: a category's articles, newest first, and
// every article.
void plainList(benchmark::State& state, int board)
{
    if (!useCorpus()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    const QString sql =
        board
            ? QStringLiteral("Select * FROM [Article] WHERE BoardID=%1 ORDER BY DateAndTime DESC").arg(board)
            : QStringLiteral("Select * FROM [Article] ORDER BY DateAndTime DESC");
    long rows = 0;
    for (auto _ : state)
        rows = firstPage(sql);
    state.counters["rows"] = double(rows);
}

// Every title and content in memory, as a scan without any engine would hold them.
struct Memory
{
    std::vector<std::string> titles, contents;
    std::vector<int> boards;
};

const Memory& memory()
{
    static const Memory all = [] {
        Memory m;
        DataAccess access;
        RecordsetPtr rs = access.Read(QStringLiteral("Select * FROM [Article]"));
        for (; !rs->Eof(); rs->MoveNext()) {
            m.titles.push_back(rs->Fields("Title").toString());
            m.contents.push_back(rs->Fields("Content").toString());
            m.boards.push_back(int(rs->Fields("BoardID").toInt()));
        }
        return m;
    }();
    return all;
}

void memmemScan(benchmark::State& state, const Shape& s)
{
    if (!useCorpus()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    const Memory& m = memory();
    const std::string k = s.keyword;
    auto has = [&](const std::string& text) {
        return memmem(text.data(), text.size(), k.data(), k.size()) != nullptr;
    };
    long hits = 0;
    for (auto _ : state) {
        hits = 0;
        std::vector<std::size_t> page;
        for (std::size_t i = 0; i < m.contents.size(); ++i) {
            if (s.board && m.boards[i] != s.board)
                continue;
            const bool hit = (s.field != Field::Content && has(m.titles[i])) ||
                             (s.field != Field::Title && has(m.contents[i]));
            if (hit && ++hits <= 30)
                page.push_back(i);
        }
        benchmark::DoNotOptimize(page);
    }
    state.counters["hits"] = double(hits);
}

// Adding and changing an article as the editor saves it: one recordset, one UpdateBatch, with the
// text index kept in step inside the same transaction. Added articles are removed again.
void BM_SaveAdd(benchmark::State& state)
{
    if (!useCorpus()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    const benchsearch::Passages texts = benchsearch::loadPassages();
    QString content;
    for (int i = 0; content.toUtf8().size() < 8000; ++i)
        content += texts.chinese[i * 7 % texts.chinese.size()] + texts.english[i * 13 % texts.english.size()];
    int n = 0;
    for (auto _ : state) {
        DataAccess access;
        const QString id = QStringLiteral("BENCHSAVE%1").arg(++n);
        RecordsetPtr rs =
            access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QStringLiteral("'"));
        rs->AddNew();
        SetFieldText(*rs, "ID", id);
        SetFieldInt(*rs, "BoardID", 1);
        SetFieldInt(*rs, "ClassID", 0);
        SetFieldText(*rs, "Title", QStringLiteral("保存测试 %1").arg(n));
        SetFieldText(*rs, "Content", content);
        rs->UpdateBatch();
    }
    DataAccess access;
    access.Execute(QStringLiteral("Delete * FROM [Article] WHERE ID Like 'BENCHSAVE%'"));
}

void BM_SaveUpdate(benchmark::State& state)
{
    if (!useCorpus()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    QString id, original;
    {
        DataAccess access;
        RecordsetPtr rs = access.Read(QStringLiteral("Select * FROM [Article] WHERE BoardID=5"));
        id = FieldText(*rs, "ID");
        original = FieldText(*rs, "Content");
    }
    int n = 0;
    for (auto _ : state) {
        DataAccess access;
        RecordsetPtr rs =
            access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QStringLiteral("'"));
        SetFieldText(*rs, "Title", QStringLiteral("更新测试 %1").arg(++n));
        SetFieldText(*rs, "Content", QStringLiteral("第%1次修改。").arg(n) + original);
        rs->UpdateBatch();
    }
    DataAccess access;
    RecordsetPtr rs =
        access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QStringLiteral("'"));
    SetFieldText(*rs, "Content", original);
    rs->UpdateBatch();
}

// The index's pages as a share of the data file, printed once.
void reportSizes()
{
    if (!useCorpus())
        return;
    const QString path = Global::AppPath() + QStringLiteral("/") + datafile::FileName;
    DataAccess access; // the engine header stays in place while this reads
    sqlite3* db = nullptr;
    double index = 0;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, jet::detail::offsetVfsName()) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'jet$fts$%'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            index = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    const double file = double(QFileInfo(path).size());
    std::fprintf(stderr, "data file %.1f MB, text index %.1f MB = %.1f %% of the file\n", file / 1e6,
                 index / 1e6, 100.0 * index / file);
}

void registerAll()
{
    for (const Shape& s : Shapes) {
        benchmark::RegisterBenchmark((std::string("Search/Index/") + s.name).c_str(),
                                     [s](benchmark::State& st) { search(st, s, Engine::Index); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("Search/Plain/") + s.name).c_str(),
                                     [s](benchmark::State& st) { search(st, s, Engine::Plain); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        if (s.fuzzy)
            benchmark::RegisterBenchmark((std::string("Search/Memmem/") + s.name).c_str(),
                                         [s](benchmark::State& st) { memmemScan(st, s); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    }
    for (const int board : {9, 0})
        benchmark::RegisterBenchmark(board ? "List/Board" : "List/All",
                                     [board](benchmark::State& st) { plainList(st, board); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Save/Add", BM_SaveAdd)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Save/Update", BM_SaveUpdate)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    reportSizes();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
