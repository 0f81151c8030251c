// SPDX-License-Identifier: MIT
// A captured article of 30 pictures (3 MB in all, noise that does not compress) taken by the
// program: the payload read, every inline picture decoded, hashed and stored once, the text
// rewritten to local references, as the new-article form takes a hand-over. Beside it, plain SQLite
// writing the same 30 pictures into the same table of the same file in one transaction, its file
// set up for work as the program's is. Each round starts from a file without them. At the end the
// program's medians are given over plain SQLite's.
#include "articles/capture/CapturedPage.h"
#include "platform/jet/OffsetVfs.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/PictureStore.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Pictures = 30;
constexpr int PictureBytes = 100 * 1000;
const QString Folder =
    QStringLiteral("/tmp/scrivora-bench-capture-%1").arg(QCoreApplication::applicationPid());

QByteArray noise(int seed)
{
    QByteArray bytes(PictureBytes, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(seed);
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x);
    }
    // A PNG signature in front: the type the extension would have named.
    bytes.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    return bytes;
}

const QList<QByteArray>& pictureBytes()
{
    static const QList<QByteArray> all = [] {
        QList<QByteArray> list;
        for (int i = 0; i < Pictures; ++i)
            list << noise(i);
        return list;
    }();
    return all;
}

// The payload as the extension hands it over.
const QString& payload()
{
    static const QString text = [] {
        capture::CapturedPage page;
        page.title = QStringLiteral("三十张图片的长文");
        page.source = QStringLiteral("http://127.0.0.1:8747/thirty.html");
        for (int i = 0; i < Pictures; ++i)
            page.html +=
                QStringLiteral(
                    "<h2>第 %1 节</h2><p>床前明月光，疑是地上霜。</p><img src=\"data:image/png;base64,%2\">")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(pictureBytes()[i].toBase64()));
        return capture::WriteCapturedPage(page);
    }();
    return text;
}

void freshStore()
{
    // The whole folder goes: a log left beside a removed file would be read into the new one.
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    Global::setAppPath(Folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot make the store");
}

// The running program holds its connection between operations; the capture meets it open.
void warmConnection()
{
    PictureStore::count();
}

void BM_ProgramCapture(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshStore();
        warmConnection();
        state.ResumeTiming();
        const capture::TakenPage taken = capture::TakeCapturedPage(payload());
        state.PauseTiming();
        if (taken.kept != Pictures || PictureStore::count() != Pictures)
            state.SkipWithError("pictures not kept");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * Pictures * PictureBytes);
}

// The store's share alone: the same 30 pictures through PictureStore in one data operation, as
// the capture stores them.
void BM_PictureStoreOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshStore();
        warmConnection();
        state.ResumeTiming();
        QList<Picture> all;
        for (const QByteArray& data : pictureBytes())
            all.append({data, QStringLiteral("image/png")});
        PictureStore::putAll(all);
    }
    state.SetBytesProcessed(state.iterations() * Pictures * PictureBytes);
}

// Plain SQLite set up as the program sets up its file for work: the write-ahead log with normal
// syncing and the file mapped, the connection open and its schema read before the timed writing,
// as the program's connection is when a capture arrives.
sqlite3* openPlain()
{
    SetFileHeader(datafile::DataFilePath(), false);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(datafile::DataFilePath()).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, jet::detail::offsetVfsName());
    for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                              "PRAGMA mmap_size=2147418112", "SELECT count(*) FROM ScrivoraPicture"})
        sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    return db;
}

void closePlain(sqlite3* db)
{
    sqlite3_close(db);
    SetFileHeader(datafile::DataFilePath(), true);
}

// The rows the program writes for the pictures, in one transaction, by prepared statements.
bool writePlain(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* blob = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ScrivoraPicture(Digest, MimeType, FileSize) VALUES(?, 'image/png', ?)",
                       -1, &row, nullptr);
    sqlite3_prepare_v2(
        db, "INSERT INTO \"ScrivoraPicture$large\"(\"jet$rid\", FileData) VALUES(last_insert_rowid(), ?)", -1,
        &blob, nullptr);
    bool written = true;
    for (const QByteArray& data : pictureBytes()) {
        // The key the program computes, by the same routine: only the writing is compared.
        const QByteArray digest = pictures::digestOf(data).toLatin1();
        sqlite3_bind_text(row, 1, digest.constData(), int(digest.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(row, 2, int(data.size()));
        sqlite3_bind_blob(blob, 1, data.constData(), int(data.size()), SQLITE_STATIC);
        if (sqlite3_step(row) != SQLITE_DONE || sqlite3_step(blob) != SQLITE_DONE) {
            std::fprintf(stderr, "plain SQLite: %s\n", sqlite3_errmsg(db));
            written = false;
            break;
        }
        sqlite3_reset(row);
        sqlite3_reset(blob);
    }
    sqlite3_finalize(row);
    sqlite3_finalize(blob);
    return sqlite3_exec(db, written ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK &&
           written;
}

void BM_PlainSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshStore();
        sqlite3* db = openPlain();
        state.ResumeTiming();
        const bool written = writePlain(db);
        state.PauseTiming();
        closePlain(db);
        if (!written || PictureStore::count() != Pictures)
            state.SkipWithError("plain SQLite did not write the pictures");
        state.ResumeTiming();
        if (state.error_occurred())
            break;
    }
    state.SetBytesProcessed(state.iterations() * Pictures * PictureBytes);
}

// Shows the runs as usual and, at the end, the program's medians over plain SQLite's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto program = medians_.find("BM_ProgramCapture"), plain = medians_.find("BM_PlainSqlite");
        if (program == medians_.end() || plain == medians_.end())
            return;
        std::printf("program / plain SQLite, medians: wall %.2fx, CPU %.2fx\n",
                    program->second.first / plain->second.first,
                    program->second.second / plain->second.second);
    }

private:
    std::map<std::string, std::pair<double, double>> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    // The library object is loaded from the program's folder.
    QCoreApplication app(argc, argv);
    // The sides take turns, so a busy moment of the shared machine falls on each of them; the
    // repetitions are SCRIVORA_BENCH_REPETITIONS (default 9), or --benchmark_repetitions when given.
    const int wanted = qEnvironmentVariableIntValue("SCRIVORA_BENCH_REPETITIONS");
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(wanted > 0 ? wanted : 9);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    int count = int(args.size());
    // Made before any timing: the payload is the extension's work, the pictures the page's.
    payload();
    ::benchmark::Initialize(&count, args.data());
    for (const auto& [name, run] : {std::pair{"BM_ProgramCapture", &BM_ProgramCapture},
                                    {"BM_PictureStoreOnly", &BM_PictureStoreOnly},
                                    {"BM_PlainSqlite", &BM_PlainSqlite}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->ReportAggregatesOnly();
    RatioReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    QDir(Folder).removeRecursively();
    return 0;
}
