// SPDX-License-Identifier: MIT
// One attachment of 10 MB added through the program's own routine to a store that already holds
// 1 GB of attachments (100 files of 10 MB), beside plain SQLite inserting the same row and blob in
// one transaction on the same file. The counter mem_growth is the peak resident memory reached
// during the add, less the resident memory before it, divided by the file's size.
#include "articles/Attachments.h"
#include "platform/jet/OffsetVfs.h"
#include "store/AttachmentStore.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Decimal megabytes; mem_growth divides by this size.
constexpr qint64 FileSize = 10 * 1000 * 1000;
constexpr int StoredFiles = 100;
const QString Folder = QStringLiteral("/tmp/scrivora-bench-attachments");
// The article the measured attachment is added to and removed from.
const QString Article = QStringLiteral("2099000000000001");

QByteArray fileBytes(int seed)
{
    // Deterministic bytes from an xorshift state seeded with `seed`: the same seed always gives
    // the same file, and different seeds give different files.
    QByteArray bytes(FileSize, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(seed);
    for (qint64 i = 0; i < FileSize; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

// The cached store; made once (under a lock beside it) with 1 GB of attachments.
void useStore()
{
    // The setup runs once per process; later benchmarks skip the lock and the checks.
    static bool ready = false;
    if (ready)
        return;
    QDir().mkpath(Folder);
    // The descriptor is never closed, so the lock stays held until the process ends, and a second
    // process waits that long.
    const int lock =
        ::open(QFile::encodeName(Folder + QStringLiteral("/.lock")).constData(), O_CREAT | O_RDWR, 0600);
    ::flock(lock, LOCK_EX);
    Global::setAppPath(Folder);
    Global::DbConnect = datafile::BuildDbConnect();
    const QString done = Folder + QStringLiteral("/complete");
    // The marker is written only after all 100 appends, so an interrupted setup starts again from
    // a freshly created data file.
    if (!QFile::exists(done)) {
        QFile::remove(datafile::DataFilePath());
        if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
            throw std::runtime_error("cannot make the store");
        for (int i = 0; i < StoredFiles; ++i)
            AttachmentStore::append(QStringLiteral("2000%1").arg(i, 12, 10, QLatin1Char('0')), {1, 0},
                                    QStringLiteral("f%1.bin").arg(i), QStringLiteral(".bin"), fileBytes(i));
        QFile(done).open(QIODevice::WriteOnly);
    }
    ready = true;
}

QString sourceFile()
{
    // The process id keeps concurrent runs from sharing a file. The same name is what
    // RemoveAttachment takes after each add.
    const QString path = Folder + QStringLiteral("/source-%1.bin").arg(::getpid());
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(fileBytes(12345));
    }
    return path;
}

// Reads a "/proc/self/status" line such as "VmRSS:   123456 kB" and returns 123456. It returns 0
// when the key is absent.
qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Starts a fresh peak-memory window and returns the resident memory now, in bytes.
qint64 startPeakWindow()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKb("VmRSS:") * 1024;
}

void BM_AddAttachment(benchmark::State& state)
{
    useStore();
    const QString path = sourceFile();
    double growth = 0;
    for (auto _ : state) {
        const qint64 before = startPeakWindow();
        if (!AddAttachment(Article, path, nullptr))
            state.SkipWithError("add refused");
        // If the peak VmHWM is 150000 kB and before was 100000 kB, growth is 51200000 / 10000000 =
        // 5.12. The largest value over the iterations is kept.
        growth = std::max(growth, double(statusKb("VmHWM:") * 1024 - before) / FileSize);
        state.PauseTiming();
        // Removal is untimed, so every timed add meets the same 1 GB store.
        RemoveAttachment(Article, QStringLiteral("source-%1.bin").arg(::getpid()), nullptr);
        state.ResumeTiming();
    }
    state.counters["mem_growth"] = growth;
}

void BM_PlainBlobInsert(benchmark::State& state)
{
    useStore();
    const QByteArray data = fileBytes(12345);
    for (auto _ : state) {
        // The direct SQLite session is bracketed by SetFileHeader(…, false) before the open and
        // SetFileHeader(…, true) after the close.
        SetFileHeader(datafile::DataFilePath(), false);
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(datafile::DataFilePath()).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, jet::detail::offsetVfsName());
        // IMMEDIATE takes the write lock up front, and both inserts commit in the one transaction.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "INSERT INTO Adjunct(StrID, BoardID, ClassID, FileName, FileExt, FileSize) "
                     "VALUES('2099000000000002', 0, 0, 'plain.bin', '.bin', 10000000)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        // The blob row is keyed by last_insert_rowid(), so it must follow the Adjunct insert on
        // the same connection.
        sqlite3_prepare_v2(
            db, "INSERT INTO \"Adjunct$large\"(\"jet$rid\", FileData) VALUES(last_insert_rowid(), ?)", -1, &s,
            nullptr);
        sqlite3_bind_blob(s, 1, data.constData(), int(data.size()), SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // Untimed cleanup: blob rows go first, while the Adjunct rows their subquery finds still
        // exist.
        sqlite3_exec(db,
                     "DELETE FROM \"Adjunct$large\" WHERE \"jet$rid\" IN (SELECT rowid FROM Adjunct WHERE "
                     "StrID='2099000000000002'); DELETE FROM Adjunct WHERE StrID='2099000000000002'",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        SetFileHeader(datafile::DataFilePath(), true);
        state.ResumeTiming();
    }
}

} // namespace

// 7 iterations in each of 3 repetitions, reporting only the aggregates.
BENCHMARK(BM_AddAttachment)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainBlobInsert)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    // The library object is loaded from the program's folder.
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    // Removes this process's source file once the benchmarks are done.
    QFile::remove(Folder + QStringLiteral("/source-%1.bin").arg(::getpid()));
    return 0;
}
