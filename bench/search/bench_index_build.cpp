// SPDX-License-Identifier: MIT
// The window's event loop while the text index of a whole data file is built, as after a
// program update that brings a new form of the index: a copy of the search corpus (3 000
// articles of about 8 KB; SCRIVORA_INDEX_ARTICLES for another size) loses its index, the
// program's own background build runs, and the merge of the index's pieces after it, with a
// 2 ms timer on the event loop beside it. Counters: the longest gap between two ticks
// (longest_gap_ms; a stall of the window is a gap), the 99th percentile, the same longest gap
// with the loop idle (noise of the machine), articles per second.
#include "../GapWatch.h"
#include "SearchCorpus.h"

#include "platform/jet/TextIndex.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/TextIndexBuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

int articles()
{
    const int n = qEnvironmentVariableIntValue("SCRIVORA_INDEX_ARTICLES");
    return n > 0 ? n : 3000;
}

// A copy of the corpus without its text index, as a file from before the index's current form.
bool copyWithoutIndex(const QString& folder)
{
    const QString corpus = benchsearch::corpusFolder(articles());
    if (corpus.isEmpty())
        return false;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/") + datafile::FileName;
    if (!QFile::copy(corpus + QStringLiteral("/") + datafile::FileName, path))
        return false;
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    try {
        DataAccess access; // the engine's header stays in place meanwhile
        jet::detail::dropTextIndexes(Global::DbConnect.toStdString());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void BM_IndexBuiltWhileTheWindowRuns(benchmark::State& state)
{
    const QString folder = QStringLiteral("/tmp/scrivora-bench-index-build");
    double longest = 0, p99 = 0, idle = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!copyWithoutIndex(folder)) {
            state.SkipWithError("the corpus could not be made (fortunes, fortunes-zh) or copied");
            return;
        }
        idle = bench::idleLongestGap();
        state.ResumeTiming();

        TextIndexBuild build;
        bool done = false;
        QObject::connect(&build, &TextIndexBuild::merged, &build, [&] { done = true; });
        bench::GapWatch watch;
        QElapsedTimer clock;
        clock.start();
        build.start();
        while (!done && clock.elapsed() < 3600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seconds = double(clock.nsecsElapsed()) / 1e9;
        longest = watch.longest();
        p99 = watch.percentile(0.99);
        if (!done) {
            state.SkipWithError("the build did not end");
            return;
        }
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["p99_gap_ms"] = p99;
    state.counters["idle_longest_gap_ms"] = idle;
    state.counters["articles_per_s"] = articles() / seconds;
}

} // namespace

BENCHMARK(BM_IndexBuiltWhileTheWindowRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
