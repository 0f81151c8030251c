// SPDX-License-Identifier: MIT
// One user command on an article — add, update (moving it to another category) and delete — through
// the program's own routines on a store of 1 000 and 100 000 articles, beside plain SQLite doing the
// same row and counter writes in one transaction on the same file. Both open the file per command,
// as the program holds no connection between commands.
#include "../Corpus.h"

#include "articles/ArticleRecord.h"
#include "platform/jet/OffsetVfs.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <sqlite3.h>

namespace {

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

void useStore(int articles)
{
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

void BM_AddArticle(benchmark::State& state)
{
    useStore(int(state.range(0)));
    QStringList added;
    for (auto _ : state) {
        added << newId();
        if (!add(added.last()))
            state.SkipWithError("add refused");
    }
    for (const QString& id : added)
        DeleteArticle(id, nullptr, nullptr);
}

void BM_UpdateArticle(benchmark::State& state)
{
    useStore(int(state.range(0)));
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
    useStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = newId();
        add(id);
        state.ResumeTiming();
        if (!DeleteArticle(id, nullptr, nullptr))
            state.SkipWithError("delete refused");
    }
}

// Plain SQLite on the same file and layout: one connection and one transaction per command.
class Plain
{
public:
    Plain()
    {
        SetFileHeader(datafile::DataFilePath(), false);
        sqlite3_open_v2(datafile::DataFilePath().toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, jet::detail::offsetVfsName());
        exec("BEGIN IMMEDIATE");
    }
    ~Plain()
    {
        exec("COMMIT");
        sqlite3_close(db_);
        SetFileHeader(datafile::DataFilePath(), true);
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    void run(const char* sql, const QStringList& texts)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray utf8 = texts[i].toUtf8();
            sqlite3_bind_text(s, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(s);
        sqlite3_finalize(s);
    }

private:
    sqlite3* db_ = nullptr;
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
    useStore(int(state.range(0)));
    QStringList added;
    for (auto _ : state) {
        added << newId();
        plainAdd(added.last());
    }
    for (const QString& id : added)
        plainDelete(id);
}

void BM_PlainUpdateArticle(benchmark::State& state)
{
    useStore(int(state.range(0)));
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
}

void BM_PlainDeleteArticle(benchmark::State& state)
{
    useStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = newId();
        plainAdd(id);
        state.ResumeTiming();
        plainDelete(id);
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_AddArticle)->Apply(sizes);
BENCHMARK(BM_PlainAddArticle)->Apply(sizes);
BENCHMARK(BM_UpdateArticle)->Apply(sizes);
BENCHMARK(BM_PlainUpdateArticle)->Apply(sizes);
BENCHMARK(BM_DeleteArticle)->Apply(sizes);
BENCHMARK(BM_PlainDeleteArticle)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The working copies are large; the cached corpus stays.
    for (int n : {1000, 100000})
        QDir(QStringLiteral("/tmp/scrivora-bench-save-%1").arg(n)).removeRecursively();
    return 0;
}
