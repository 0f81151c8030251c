// SPDX-License-Identifier: MIT
// One user command on an article — add, update (moving it to another category) and delete — through
// the program's own routines on a store of 1 000 and 100 000 articles, beside plain SQLite doing the
// same row and counter writes in one transaction on the same file, in each journal mode: the
// rollback journal (every commit flushed, several times), the write-ahead log flushed at every
// commit, and the write-ahead log flushed at checkpoints. The program keeps its connection between
// commands; plain SQLite keeps one connection for the whole run.
//
// Save/Indexed: adding and changing an article on a copy of the search corpus (100 000 articles of
// real text with a complete text index), so the figure includes the index upkeep.
#include "../Corpus.h"

#include "articles/ArticleRecord.h"
#include "platform/jet/Jet.h"
#include "platform/jet/OffsetVfs.h"
#include "platform/jet/TextIndex.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const jet::JournalMode kModes[] = {jet::JournalMode::Rollback, jet::JournalMode::WalFull,
                                   jet::JournalMode::WalNormal};
const char* const kModeNames[] = {"rollback/FULL", "WAL/FULL", "WAL/NORMAL"};

jet::JournalMode modeOf(const benchmark::State& state)
{
    return kModes[state.range(1)];
}

// A working copy of the cached corpus, so the cache itself is never written.
QString workingFolder(int articles)
{
    static std::map<int, QString> made;
    if (made.count(articles))
        return made[articles];
    const std::string source = bench::corpusFile(articles);
    const QString folder = QStringLiteral("/tmp/scrivora-bench-save-%1").arg(articles);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::filesystem::copy_file(source, QString(folder + QStringLiteral("/Scrivlet.Dat")).toStdString());
    made[articles] = folder;
    // The engine corpus has no attachment table; the program makes missing tables at start.
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateTables())
        throw std::runtime_error("cannot prepare the working copy");
    return folder;
}

void useStore(benchmark::State& state)
{
    const int articles = int(state.range(0));
    jet::KeptFiles::SetJournalMode(modeOf(state));
    state.SetLabel(kModeNames[state.range(1)]);
    Global::setAppPath(workingFolder(articles));
    Global::DbConnect = datafile::BuildDbConnect();
    // At rest the program's file carries the disguised header.
    SetFileHeader(datafile::DataFilePath(), true);
}

QString content()
{
    static const QString text =
        QString::fromUtf8("春眠不觉晓，处处闻啼鸟。The quick brown fox. ").repeated(160);
    return text;
}

QString newId()
{
    static qint64 serial = 0;
    return QStringLiteral("2099%1").arg(++serial, 12, 10, QLatin1Char('0'));
}

bool add(const QString& id)
{
    return SaveArticle(id, QStringLiteral("类别1"), QStringLiteral("子类1-1"), QStringLiteral("标题"),
                       QStringLiteral("作者"), QString(), QString(), content(), nullptr, true);
}

// Adds one new article per iteration, then takes them away again so the store keeps its size.
void timeAdds(benchmark::State& state)
{
    QStringList added;
    for (auto _ : state) {
        added << newId();
        if (!add(added.last()))
            state.SkipWithError("add refused");
    }
    for (const QString& id : added)
        DeleteArticle(id, nullptr, nullptr);
}

void BM_AddArticle(benchmark::State& state)
{
    useStore(state);
    timeAdds(state);
}

void BM_UpdateArticle(benchmark::State& state)
{
    useStore(state);
    const QString id = newId();
    add(id);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        // Moving between categories writes the row and four counters.
        if (!SaveArticle(id, second ? QStringLiteral("类别2") : QStringLiteral("类别1"),
                         second ? QStringLiteral("子类2-1") : QStringLiteral("子类1-1"),
                         QStringLiteral("标题"), QStringLiteral("作者"), QString(), QString(), content(),
                         nullptr, false))
            state.SkipWithError("update refused");
    }
    DeleteArticle(id, nullptr, nullptr);
}

void BM_DeleteArticle(benchmark::State& state)
{
    useStore(state);
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = newId();
        add(id);
        state.ResumeTiming();
        if (!DeleteArticle(id, nullptr, nullptr))
            state.SkipWithError("delete refused");
    }
}

// Plain SQLite on the same file and layout: one connection for the whole run in the same journal
// mode, one transaction per command.
class PlainSession
{
public:
    explicit PlainSession(jet::JournalMode mode)
    {
        SetFileHeader(datafile::DataFilePath(), false);
        sqlite3_open_v2(datafile::DataFilePath().toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, jet::detail::offsetVfsName());
        sqlite3_busy_timeout(db_, 5000);
        // The text index's triggers fire on these writes too; they need its tokenizer.
        jet::detail::registerTextTokenizer(db_);
        exec(mode == jet::JournalMode::Rollback ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
        exec(mode == jet::JournalMode::WalNormal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        current_ = this;
    }
    ~PlainSession()
    {
        current_ = nullptr;
        sqlite3_close(db_);
        SetFileHeader(datafile::DataFilePath(), true);
    }
    static PlainSession& current() { return *current_; }
    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql); }
    void run(const char* sql, const QStringList& texts)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray utf8 = texts[i].toUtf8();
            sqlite3_bind_text(s, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        check(rc == SQLITE_DONE ? SQLITE_OK : rc, sql);
    }
    // The first failed statement, if any: a baseline that skipped its writes would flatter it.
    const std::string& failure() const { return failure_; }

private:
    void check(int rc, const char* sql)
    {
        if (rc != SQLITE_OK && failure_.empty())
            failure_ = std::string(sqlite3_errmsg(db_)) + " in " + sql;
    }

    sqlite3* db_ = nullptr;
    std::string failure_;
    static inline PlainSession* current_ = nullptr;
};

// One command: one transaction on the session's connection.
class Plain
{
public:
    Plain() : s_(PlainSession::current()) { s_.exec("BEGIN IMMEDIATE"); }
    ~Plain() { s_.exec("COMMIT"); }
    void exec(const char* sql) { s_.exec(sql); }
    void run(const char* sql, const QStringList& texts) { s_.run(sql, texts); }

private:
    PlainSession& s_;
};

const char* const kNow = "2099-01-01 00:00:00";

void plainAdd(const QString& id)
{
    Plain p;
    p.run("INSERT INTO Article(ID, BoardID, ClassID, Title, Collection, Derivation, Author, DateAndTime) "
          "VALUES(?, 1, 11, '标题', '不详', '不详', '作者', ?)",
          {id, QString::fromLatin1(kNow)});
    p.run("INSERT INTO \"Article$large\"(\"jet$rid\", Content) VALUES(last_insert_rowid(), ?)", {content()});
    p.exec("UPDATE Board SET Num=Num+1 WHERE ID=11");
    p.exec("UPDATE Board SET Num=Num+1 WHERE ID=1");
}

void plainDelete(const QString& id)
{
    Plain p;
    p.run("DELETE FROM Article WHERE ID=?", {id});
    p.run("DELETE FROM Adjunct WHERE StrID=?", {id});
    p.exec("UPDATE Board SET Num=Num-1 WHERE ID=11");
    p.exec("UPDATE Board SET Num=Num-1 WHERE ID=1");
}

void BM_PlainAddArticle(benchmark::State& state)
{
    useStore(state);
    const PlainSession session(modeOf(state));
    QStringList added;
    for (auto _ : state) {
        added << newId();
        plainAdd(added.last());
    }
    for (const QString& id : added)
        plainDelete(id);
    if (!session.failure().empty())
        state.SkipWithError(session.failure().c_str());
}

void BM_PlainUpdateArticle(benchmark::State& state)
{
    useStore(state);
    const PlainSession session(modeOf(state));
    const QString id = newId();
    plainAdd(id);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        const QString board = second ? QStringLiteral("2") : QStringLiteral("1");
        const QString sub = second ? QStringLiteral("14") : QStringLiteral("11");
        Plain p;
        p.run("UPDATE Article SET BoardID=?, ClassID=?, Title='标题', Collection='不详', Derivation='不详', "
              "Author='作者', DateAndTime=? WHERE ID=?",
              {board, sub, QString::fromLatin1(kNow), id});
        p.run("UPDATE \"Article$large\" SET Content=? WHERE \"jet$rid\"=(SELECT \"jet$rid\" FROM Article "
              "WHERE ID=?)",
              {content(), id});
        p.run("UPDATE Adjunct SET BoardID=?, ClassID=? WHERE StrID=?", {board, sub, id});
        p.exec(second ? "UPDATE Board SET Num=Num-1 WHERE ID=1" : "UPDATE Board SET Num=Num-1 WHERE ID=2");
        p.exec(second ? "UPDATE Board SET Num=Num+1 WHERE ID=2" : "UPDATE Board SET Num=Num+1 WHERE ID=1");
        p.exec(second ? "UPDATE Board SET Num=Num-1 WHERE ID=11" : "UPDATE Board SET Num=Num-1 WHERE ID=14");
        p.exec(second ? "UPDATE Board SET Num=Num+1 WHERE ID=14" : "UPDATE Board SET Num=Num+1 WHERE ID=11");
    }
    plainDelete(id);
    if (!session.failure().empty())
        state.SkipWithError(session.failure().c_str());
}

void BM_PlainDeleteArticle(benchmark::State& state)
{
    useStore(state);
    const PlainSession session(modeOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = newId();
        plainAdd(id);
        state.ResumeTiming();
        plainDelete(id);
    }
    if (!session.failure().empty())
        state.SkipWithError(session.failure().c_str());
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int articles : {1000, 100000})
        for (int mode = 0; mode < 3; ++mode)
            b->Args({articles, mode});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_AddArticle)->Apply(sizes);
BENCHMARK(BM_PlainAddArticle)->Apply(sizes);
BENCHMARK(BM_UpdateArticle)->Apply(sizes);
BENCHMARK(BM_PlainUpdateArticle)->Apply(sizes);
BENCHMARK(BM_DeleteArticle)->Apply(sizes);
BENCHMARK(BM_PlainDeleteArticle)->Apply(sizes);

// A working copy of the search corpus, whose text index is complete; taken under the corpus's lock
// so that it is never copied while it is being made.
const char* const kSearchCorpus = "/tmp/scrivora-bench-search-100000";
const char* const kIndexedCopy = "/tmp/scrivora-bench-save-indexed";

bool useIndexedStore(benchmark::State& state)
{
    static bool copied = false;
    const QString folder = QString::fromLatin1(kIndexedCopy);
    if (!copied) {
        const std::string source = std::string(kSearchCorpus) + "/Scrivlet.Dat";
        const int lock =
            ::open((std::string(kSearchCorpus) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock >= 0)
            ::flock(lock, LOCK_SH);
        const bool there = std::filesystem::exists(source);
        if (there) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            std::filesystem::copy_file(source,
                                       QString(folder + QStringLiteral("/Scrivlet.Dat")).toStdString());
        }
        if (lock >= 0)
            ::close(lock);
        if (!there) {
            state.SkipWithError("no search corpus; run bench_search once to make it");
            return false;
        }
        copied = true;
    }
    jet::KeptFiles::SetJournalMode(kModes[state.range(0)]);
    state.SetLabel(kModeNames[state.range(0)]);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    SetFileHeader(datafile::DataFilePath(), false);
    const jet::TextIndexProgress p = jet::TextIndex::Progress(Global::DbConnect.toStdString());
    SetFileHeader(datafile::DataFilePath(), true);
    state.counters["indexed"] = p.complete ? 1 : 0;
    return true;
}

void BM_IndexedAdd(benchmark::State& state)
{
    if (!useIndexedStore(state))
        return;
    timeAdds(state);
}

void BM_IndexedUpdate(benchmark::State& state)
{
    if (!useIndexedStore(state))
        return;
    const QString id = newId();
    add(id);
    int n = 0;
    for (auto _ : state) {
        if (!SaveArticle(id, QStringLiteral("类别1"), QStringLiteral("子类1-1"), QStringLiteral("标题"),
                         QStringLiteral("作者"), QString(), QString(),
                         QStringLiteral("第%1次修改。").arg(++n) + content(), nullptr, false))
            state.SkipWithError("update refused");
    }
    DeleteArticle(id, nullptr, nullptr);
}

void modes(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_IndexedAdd)->Apply(modes);
BENCHMARK(BM_IndexedUpdate)->Apply(modes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The working copies are large; the cached corpus stays.
    jet::KeptFiles::ReleaseAll();
    for (int n : {1000, 100000})
        QDir(QStringLiteral("/tmp/scrivora-bench-save-%1").arg(n)).removeRecursively();
    QDir(QString::fromLatin1(kIndexedCopy)).removeRecursively();
    return 0;
}
