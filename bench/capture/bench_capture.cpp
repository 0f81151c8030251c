// SPDX-License-Identifier: MIT
// A captured article of 30 pictures (3 MB in all, noise that does not compress) taken by the
// program: the payload read, every inline picture decoded, hashed and stored once, the text
// rewritten to local references. Beside it, plain SQLite writing the same 30 pictures into the
// same table of the same file in one transaction. Each round starts from a file without them.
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
        const capture::CapturedPage page = capture::ReadCapturedPage(payload());
        const capture::KeptPictures kept = capture::KeepPictures(page.html);
        state.PauseTiming();
        if (kept.kept != Pictures || PictureStore::count() != Pictures)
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

void BM_PlainSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshStore();
        SetFileHeader(datafile::DataFilePath(), false);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(datafile::DataFilePath()).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, jet::detail::offsetVfsName());
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* row = nullptr;
        sqlite3_stmt* blob = nullptr;
        sqlite3_prepare_v2(
            db, "INSERT INTO ScrivoraPicture(Digest, MimeType, FileSize) VALUES(?, 'image/png', ?)", -1, &row,
            nullptr);
        sqlite3_prepare_v2(
            db, "INSERT INTO \"ScrivoraPicture$large\"(\"jet$rid\", FileData) VALUES(last_insert_rowid(), ?)",
            -1, &blob, nullptr);
        for (const QByteArray& data : pictureBytes()) {
            // The key the program computes, by the same routine: only the writing is compared.
            const QByteArray digest = pictures::digestOf(data).toLatin1();
            sqlite3_bind_text(row, 1, digest.constData(), int(digest.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 2, int(data.size()));
            sqlite3_bind_blob(blob, 1, data.constData(), int(data.size()), SQLITE_STATIC);
            if (sqlite3_step(row) != SQLITE_DONE || sqlite3_step(blob) != SQLITE_DONE) {
                std::fprintf(stderr, "plain SQLite: %s\n", sqlite3_errmsg(db));
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(row);
            sqlite3_reset(blob);
        }
        sqlite3_finalize(row);
        sqlite3_finalize(blob);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (state.error_occurred())
            break;
        state.PauseTiming();
        SetFileHeader(datafile::DataFilePath(), true);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * Pictures * PictureBytes);
}

} // namespace

BENCHMARK(BM_ProgramCapture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PictureStoreOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainSqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    // The library object is loaded from the program's folder.
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    QDir(Folder).removeRecursively();
    return 0;
}
