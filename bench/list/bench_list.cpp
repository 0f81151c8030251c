// SPDX-License-Identifier: MIT
// The article list on a 100 000-article store: the first page and the last page of the whole store,
// through the program's own ShowList into a real list widget.
#include "ListCorpus.h"

#include "articles/ArticleList.h"
#include "articles/FrmPage.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int Articles = 100000;

void useCorpus()
{
    Global::setAppPath(benchlist::corpusFolder(Articles));
    Global::DbConnect = datafile::BuildDbConnect();
    Settings::instance().setPageSize(30);
}

void listPage(benchmark::State& state, bool last)
{
    useCorpus();
    QTreeWidget Lv1;
    FrmPage bar;
    const int page = last ? (Articles + 29) / 30 : 1;
    int rows = 0;
    for (auto _ : state) {
        Lv1.clear();
        rows = ShowList(QStringLiteral("0"), QStringLiteral("0"), &Lv1, page, bar);
    }
    state.counters["rows"] = rows;
}

void BM_ShowListFirstPage(benchmark::State& state)
{
    listPage(state, false);
}

void BM_ShowListLastPage(benchmark::State& state)
{
    listPage(state, true);
}

BENCHMARK(BM_ShowListFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowListLastPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
