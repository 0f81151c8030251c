// SPDX-License-Identifier: MIT
// Engine figures that the article list depends on, each beside the same work done with
// plain SQLite calls on the same file so the ratio holds on a noisy machine.
#include "Corpus.h"

#include "platform/jet/Jet.h"
#include "platform/jet/OffsetVfs.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Rows per page of the list; the plain side's SQL uses the same 30 as a literal.
constexpr long kPageSize = 30;

// Reads the second field of /proc/self/statm, the resident set in pages, and turns it into
// kilobytes by the system page size, e.g. 2500 pages of 4096 bytes give 10000 KB; a file that
// cannot be opened or parsed yields 0.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Opens a statement the way the program reads: client-side, static, read-only.
void openForReading(jet::Recordset& rs, const std::string& conn, const char* sql)
{
    rs.ActiveConnection = conn;
    rs.CursorLocation = jet::adUseClient;
    rs.CursorType = jet::adOpenStatic;
    rs.LockType = jet::adLockReadOnly;
    rs.Source = sql;
    rs.Open();
}

// The list's work: the whole store newest first, then the last page's 30 rows, every field.
void BM_ListLastPage(benchmark::State& state)
{
    const std::string conn = bench::corpusConnection(int(state.range(0)));
    // Baseline taken once before the loop, so rss_growth_kb is the largest rise over it seen after
    // any round's reading, not the growth of one round.
    const long before = residentKb();
    long growth = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        jet::Recordset rs;
        openForReading(rs, conn, "Select * FROM [Article] ORDER BY DateAndTime DESC");
        const long count = rs.RecordCount();
        // Start of the last page: with 1000 rows, 999 / 30 = 33 and the move goes to row 990,
        // leaving 10 rows; with 0 rows the integer division gives 0.
        const long lastPage = (count - 1) / kPageSize;
        rs.Move(lastPage * kPageSize);
        // Stops after 30 rows or at the end, and converts every field to text, so fetching and
        // converting each value is timed.
        for (int n = 0; n < kPageSize && !rs.Eof(); ++n, rs.MoveNext())
            for (const auto& f : rs.FieldNames())
                bytes += rs.Fields(f).toString().size();
        growth = std::max(growth, residentKb() - before);
        rs.Close();
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["rss_growth_kb"] = double(growth);
}

sqlite3* openPlain(const std::string& path)
{
    sqlite3* db = nullptr;
    // Opens the corpus file through the VFS named by offsetVfsName instead of SQLite's default
    // one, read-write and without SQLite's mutexes.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    jet::detail::offsetVfsName());
    return db;
}

void BM_PlainListLastPage(benchmark::State& state)
{
    const std::string path = bench::corpusFile(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3* db = openPlain(path);
        sqlite3_stmt* s = nullptr;
        // The list's work in one statement: Content comes from Article$large by jet$rid, jet$rid
        // breaks ties between equal times, and the offset is the same last-page start as on the
        // engine side, 990 for 1000 rows.
        sqlite3_prepare_v2(
            db,
            "SELECT a.*, (SELECT Content FROM \"Article$large\" b WHERE b.\"jet$rid\"=a.\"jet$rid\") "
            "FROM Article a ORDER BY a.DateAndTime DESC, a.\"jet$rid\" DESC LIMIT 30 "
            "OFFSET (SELECT (count(*)-1)/30*30 FROM Article)",
            -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                bytes += std::size_t(sqlite3_column_bytes(s, i));
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(bytes);
}

// One data operation's smallest form: connect, one lookup, close.
void BM_OpenQueryClose(benchmark::State& state)
{
    const std::string conn = bench::corpusConnection(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        jet::Recordset rs;
        openForReading(rs, conn, "Select * FROM [Board] WHERE ID=5");
        bytes += rs.Fields("Class").toString().size();
        rs.Close();
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_PlainOpenQueryClose(benchmark::State& state)
{
    const std::string path = bench::corpusFile(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3* db = openPlain(path);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Board WHERE ID=5", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            bytes += std::size_t(sqlite3_column_bytes(s, 1));
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(bytes);
}

void corpusSizes(benchmark::internal::Benchmark* b)
{
    // Each benchmark runs at 1000, 10000 and 100000 articles, timed by wall clock; the lookup pair
    // below overrides the unit to microseconds.
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_ListLastPage)->Apply(corpusSizes);
BENCHMARK(BM_PlainListLastPage)->Apply(corpusSizes);
BENCHMARK(BM_OpenQueryClose)->Apply(corpusSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainOpenQueryClose)->Apply(corpusSizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
