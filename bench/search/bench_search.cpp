// SPDX-License-Identifier: MIT
// Search on a store of 100 000 articles of about 8 KB cut from real Chinese and English text.
// Each query shape is the statement the search panel sends, opened with its record count and
// first page read; beside it the same statement on the plain engine (the text index left
// unused: a scan) and an in-memory memmem scan of the same texts, the floor for any scan.
// Beside those, recoll (Xapian) over the same contents written out as one file per article,
// asked for the same keyword and its first page of 30 (Content shapes without a category; its
// count is an estimate). Ours and recoll are also measured from a fresh process: the time of
// the first query in a new process, which opens the data file or the index inside it.
// Saving an article with index upkeep, and the index's share of the file, are reported too.
//
// SCRIVORA_SEARCH_ARTICLES sets another corpus size (e.g. 2000 for a quick look). Repetitions
// come from --benchmark_repetitions.
#include "SearchCorpus.h"

#include "platform/jet/OffsetVfs.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

int articles()
{
    const int n = qEnvironmentVariableIntValue("SCRIVORA_SEARCH_ARTICLES");
    return n > 0 ? n : 100000;
}

QString folderOverride; // set for a fresh-process query: the folder, made already, is used as it is

bool useCorpus()
{
    static const QString folder =
        folderOverride.isEmpty() ? benchsearch::corpusFolder(articles()) : folderOverride;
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
    // Keywords with punctuation, and a very common word of one letter.
    {"SymbolCpp/Content", "C++", Field::Content, true, 0},
    {"SymbolCSharp/Content", "C#", Field::Content, true, 0},
    {"SymbolDotNet/Content", ".NET", Field::Content, true, 0},
    {"SymbolEMail/Content", "e-mail", Field::Content, true, 0},
    {"SymbolTag/Content", "<b>", Field::Content, true, 0},
    {"Letter1Common/Content", "a", Field::Content, true, 0},
    {"PhraseEnglish/Content", "the end of", Field::Content, true, 0},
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

// Opens the statement and reads what the list shows of the first page. With `shown`, the time
// from `clock`'s start until the page is read, before the operation ends.
long firstPage(const QString& sql, const QElapsedTimer* clock = nullptr, qint64* shown = nullptr)
{
    // As the program's search reads its page: an operation that only reads.
    DataAccess access(jet::Transaction::Intent::Read);
    RecordsetPtr rs = access.Read(sql);
    const long count = rs->RecordCount();
    for (int i = 0; i < 30 && !rs->Eof(); ++i, rs->MoveNext()) {
        benchmark::DoNotOptimize(FieldText(*rs, "ID"));
        benchmark::DoNotOptimize(FieldText(*rs, "Title"));
        benchmark::DoNotOptimize(FieldInt(*rs, "BoardID"));
        benchmark::DoNotOptimize(FieldInt(*rs, "ClassID"));
    }
    if (clock && shown)
        *shown = clock->nsecsElapsed();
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

// ---- from a fresh process --------------------------------------------------------------------

const char* const SearchOnceFlag = "--search-once=";

QString corpusPath()
{
    const QString other = qEnvironmentVariable("SCRIVORA_SEARCH_FOLDER");
    return other.isEmpty() ? QStringLiteral("/tmp/scrivora-bench-search-%1").arg(articles()) : other;
}

// In a child process: the first query of the shape, timed from before the data file is opened
// until its first page is read. The end of the operation afterwards is left out: in the program
// the page is on screen by then, and a process that closes its last connection folds the log
// back into the file (synced writes a program pays once, at exit).
int searchOnce(const QString& name)
{
    folderOverride = corpusPath();
    for (const Shape& s : Shapes) {
        if (name != QLatin1String(s.name))
            continue;
        QElapsedTimer clock;
        clock.start();
        // As the program's search command does: a process that only reads leaves the journal,
        // and reads its pages without mapping the file.
        jet::KeptFiles::SetJournalMode(jet::JournalMode::Rollback);
        jet::KeptFiles::SetReadMapped(false);
        if (!useCorpus())
            return 1;
        qint64 shown = 0;
        const long hits = firstPage(statement(s), &clock, &shown);
        std::printf("%.9f %ld\n", double(shown) / 1e9, hits);
        return 0;
    }
    return 1;
}

// Runs a program whose last line of output is "<seconds> <hits>"; false when it fails.
bool timedChild(const QString& program, const QStringList& args, double& seconds, double& hits)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (words.size() != 2)
        return false;
    seconds = words[0].toDouble();
    hits = words[1].toDouble();
    return true;
}

void searchFresh(benchmark::State& state, const Shape& s)
{
    if (!useCorpus()) {
        state.SkipWithError("the fortune texts are not installed (fortunes, fortunes-zh)");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    double hits = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!timedChild(self, {QLatin1String(SearchOnceFlag) + QLatin1String(s.name)}, seconds, hits)) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["hits"] = hits;
}

// ---- recoll over the same contents ----------------------------------------------------------

QString python()
{
    // The distribution's interpreter, which has the recoll module (another python3 on the PATH
    // may not).
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

const QString RecollScript = QString::fromUtf8(RECOLL_QUERY_SCRIPT);

// Calls write(row, text, bytes) for every article's content, read straight from the file a few
// hundred rows to a read, so that another process building the index is never kept waiting.
bool eachContent(const std::function<bool(std::int64_t, const char*, int)>& write)
{
    const QString path = Global::AppPath() + QStringLiteral("/") + datafile::FileName;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, jet::detail::offsetVfsName()) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 60000);
    sqlite3_stmt* st = nullptr;
    bool ok =
        sqlite3_prepare_v2(db,
                           "SELECT \"jet$rid\", \"Content\" FROM \"Article$large\" WHERE \"jet$rid\" > ? "
                           "ORDER BY \"jet$rid\" LIMIT 500",
                           -1, &st, nullptr) == SQLITE_OK;
    for (std::int64_t last = 0, rows = 1; ok && rows > 0;) {
        sqlite3_bind_int64(st, 1, last);
        rows = 0;
        int rc;
        while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            last = sqlite3_column_int64(st, 0);
            const auto* text = static_cast<const char*>(sqlite3_column_blob(st, 1));
            ok = write(last, text ? text : "", sqlite3_column_bytes(st, 1));
            ++rows;
        }
        ok = ok && rc == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// The recoll configuration folder whose index holds every article's content as one file; made
// on first use. Empty, with the reason, when recoll is not installed or the index fails.
QString recollConfig(QString* why)
{
    static QString reason;
    static const QString conf = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("recollindex")).isEmpty() ||
            QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import recoll.recoll")}) !=
                0) {
            reason = QStringLiteral("recoll is not installed (recoll, python3-recoll)");
            return QString();
        }
        const QString root = Global::AppPath() + QStringLiteral("-recoll");
        const QString confDir = root + QStringLiteral("/conf");
        if (QFile::exists(root + QStringLiteral("/indexed")))
            return confDir;
        std::fprintf(stderr, "writing %d articles as files for recoll ...\n", articles());
        QDir(root).removeRecursively();
        const QString files = root + QStringLiteral("/files");
        QDir().mkpath(files);
        QDir().mkpath(confDir);
        const bool written = eachContent([&](std::int64_t id, const char* text, int size) {
            QFile f(files + QStringLiteral("/%1.txt").arg(id, 6, 10, QLatin1Char('0')));
            return f.open(QIODevice::WriteOnly) && f.write(text, size) == size;
        });
        if (!written) {
            reason = QStringLiteral("cannot write the files for recoll");
            return QString();
        }
        QFile cfg(confDir + QStringLiteral("/recoll.conf"));
        if (!cfg.open(QIODevice::WriteOnly)) {
            reason = QStringLiteral("cannot write recoll.conf");
            return QString();
        }
        // recollindex lowers its own priority to the lowest: the machine it runs on is shared.
        cfg.write(("topdirs = " + files.toUtf8() +
                   "\nloglevel = 1\nidxflushmb = 64\nindexstemminglanguages =\nnoaspell = 1\n"
                   "textfilemaxmbs = -1\nindexallfilenames = 0\nidxniceprio = 19\n"));
        cfg.close();
        std::fprintf(stderr, "recollindex over %s ...\n", qPrintable(files));
        QProcess index;
        index.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        index.start(QStringLiteral("recollindex"), {QStringLiteral("-c"), confDir, QStringLiteral("-z")});
        if (!index.waitForFinished(-1) || index.exitCode() != 0) {
            reason = QStringLiteral("recollindex failed");
            return QString();
        }
        QFile stamp(root + QStringLiteral("/indexed"));
        stamp.open(QIODevice::WriteOnly);
        return confDir;
    }();
    *why = reason;
    return conf;
}

// The keyword as a recoll query: a phrase, so that words and CJK character pairs are matched in
// order.
QString recollQuery(const Shape& s)
{
    return QLatin1Char('"') + QString::fromUtf8(s.keyword) + QLatin1Char('"');
}

// One query process kept open: the warm case.
void recollWarm(benchmark::State& state, const Shape& s)
{
    QString why;
    const QString conf = useCorpus() ? recollConfig(&why) : QString();
    if (conf.isEmpty()) {
        state.SkipWithError(why.isEmpty() ? "the fortune texts are not installed" : qPrintable(why));
        return;
    }
    static QProcess* helper = nullptr;
    if (!helper) {
        helper = new QProcess;
        helper->start(python(), {RecollScript, conf});
        if (!helper->waitForStarted()) {
            state.SkipWithError("the recoll query script did not start");
            return;
        }
    }
    auto ask = [&](double& seconds, double& hits) {
        helper->write(recollQuery(s).toUtf8() + '\n');
        while (!helper->canReadLine())
            if (!helper->waitForReadyRead(600000))
                return false;
        const QList<QByteArray> words = helper->readLine().trimmed().split(' ');
        seconds = words.value(0).toDouble();
        hits = words.value(1).toDouble();
        return words.size() == 2;
    };
    double seconds = 0, hits = 0;
    if (!ask(seconds, hits)) { // opens the index
        state.SkipWithError("the recoll query failed");
        return;
    }
    for (auto _ : state) {
        if (!ask(seconds, hits)) {
            state.SkipWithError("the recoll query failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["hits"] = hits;
}

void recollFresh(benchmark::State& state, const Shape& s)
{
    QString why;
    const QString conf = useCorpus() ? recollConfig(&why) : QString();
    if (conf.isEmpty()) {
        state.SkipWithError(why.isEmpty() ? "the fortune texts are not installed" : qPrintable(why));
        return;
    }
    double hits = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!timedChild(python(), {RecollScript, conf, QStringLiteral("--once"), recollQuery(s)}, seconds,
                        hits)) {
            state.SkipWithError("the recoll query failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["hits"] = hits;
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
    // Processes started per iteration: a few iterations, with the time each child measured.
    constexpr int FreshRuns = 5;
    for (const Shape& s : Shapes) {
        const std::string name = s.name;
        benchmark::RegisterBenchmark(("Search/Index/" + name).c_str(), [s](benchmark::State& st) {
            search(st, s, Engine::Index);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Search/IndexFresh/" + name).c_str(),
                                     [s](benchmark::State& st) { searchFresh(st, s); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(FreshRuns);
        benchmark::RegisterBenchmark(("Search/Plain/" + name).c_str(),
                                     [s](benchmark::State& st) { search(st, s, Engine::Plain); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        if (s.fuzzy)
            benchmark::RegisterBenchmark(("Search/Memmem/" + name).c_str(), [s](benchmark::State& st) {
                memmemScan(st, s);
            })->Unit(benchmark::kMillisecond);
        if (s.fuzzy && s.field == Field::Content && !s.board) {
            benchmark::RegisterBenchmark(("Search/Recoll/" + name).c_str(),
                                         [s](benchmark::State& st) { recollWarm(st, s); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
            benchmark::RegisterBenchmark(("Search/RecollFresh/" + name).c_str(),
                                         [s](benchmark::State& st) { recollFresh(st, s); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(FreshRuns);
        }
    }
    for (const int board : {9, 0})
        benchmark::RegisterBenchmark(board ? "List/Board" : "List/All", [board](benchmark::State& st) {
            plainList(st, board);
        })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Save/Add", BM_SaveAdd)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Save/Update", BM_SaveUpdate)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], SearchOnceFlag, std::strlen(SearchOnceFlag)) == 0)
            return searchOnce(QString::fromUtf8(argv[i] + std::strlen(SearchOnceFlag)));
    // A process that leaves the index to another reads a corpus made already, without waiting
    // for that process to finish.
    if (qEnvironmentVariableIsSet("SCRIVORA_SEARCH_NO_BUILD") &&
        QFile::exists(corpusPath() + QStringLiteral("/Scrivlet.Dat")))
        folderOverride = corpusPath();
    benchmark::Initialize(&argc, argv);
    if (folderOverride.isEmpty())
        reportSizes();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
