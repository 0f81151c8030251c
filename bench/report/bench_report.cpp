// SPDX-License-Identifier: MIT
// The print preview's work for articles of 8 KB, 500 KB and 5 MB (UTF-8), made from the passages
// of the fortunes-zh and fortunes packages with a fixed seed: time to the first page, time to lay
// out every page, and the time of each export format. The floor beside them: the plain UTF-8
// conversion of the same text, the least any layout or export has to do.
#include "platform/report/Exports.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace report;

namespace {

// Reads one fortune file and splits it at the "\n%\n" separators, trimming each passage and
// dropping empty ones; a file that cannot be opened gives an empty list, which article() then
// replaces with its one-line fallback.
QStringList passages(const char* file)
{
    QFile f(QStringLiteral("/usr/share/games/fortunes/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList list;
    for (const QString& p : QString::fromUtf8(f.readAll()).split(QStringLiteral("\n%\n"), Qt::SkipEmptyParts))
        list << p.trimmed();
    return list;
}

// An article of about `bytes` UTF-8 bytes: three Chinese passages to one English one.
QString article(qsizetype bytes)
{
    // Static, so each fortune file is read once per process and every article size draws from the
    // same lists.
    static const QStringList zh = passages("chinese");
    static const QStringList en = passages("fortunes");
    const QStringList fallbackZh{
        QStringLiteral("春江潮水连海平，海上明月共潮生。滟滟随波千万里，何处春江无月明。")};
    const QStringList fallbackEn{QStringLiteral("The quick brown fox jumps over the lazy dog.")};
    const QStringList& z = zh.isEmpty() ? fallbackZh : zh;
    const QStringList& e = en.isEmpty() ? fallbackEn : en;
    // A new generator with the same seed on every call, so a given size always yields the same
    // text.
    std::mt19937 random(20240501);
    QString text;
    qsizetype size = 0;
    while (size < bytes) {
        // random() % 4 is nonzero three times in four, which picks a Chinese passage; a second
        // draw then picks the passage index within the chosen list.
        const QString& p = random() % 4 ? z[random() % z.size()] : e[random() % e.size()];
        text += p + QLatin1Char('\n');
        // Counts UTF-8 bytes plus the newline, so the loop stops at the first passage that reaches
        // or passes the target; the text can overshoot by up to one passage, e.g. a little over
        // 8192 bytes for 8 KB.
        size += p.toUtf8().size() + 1;
    }
    return text;
}

// Builds each size once, on its first request, and returns a reference into the map; std::map
// nodes never move on insertion, so the reference stays valid while other sizes are added.
const QString& articleOf(int kb)
{
    static std::map<int, QString> cache;
    auto it = cache.find(kb);
    if (it == cache.end())
        it = cache.emplace(kb, article(qsizetype(kb) * 1024)).first;
    return it->second;
}

// A4 paper with 1440-twip margins on all sides and a 600-twip footer holding one centred field
// whose expression puts Rpt.PageNumber between dashes.
PageSetup a4()
{
    PageSetup setup;
    setup.paper = A4();
    const double m = fromTwips(1440);
    setup.margins = QMarginsF(m, m, m, m);
    setup.footer.height = fromTwips(600);
    setup.footer.fields.push_back(
        BandText{QStringLiteral("txtPageNumber"), QStringLiteral("=\"- \"&Rpt.PageNumber&\" -\""),
                 TextStyle{QStringLiteral("宋体"), 9, false, Qt::AlignHCenter}, fromTwips(240)});
    return setup;
}

std::vector<FlowText> flows(int kb)
{
    return {
        FlowText{QStringLiteral("txtTitle"), QStringLiteral("春江花月夜"),
                 TextStyle{QStringLiteral("楷体_GB2312"), 18, false, Qt::AlignHCenter, 1.2, fromTwips(360)}},
        FlowText{QStringLiteral("txtContent"), articleOf(kb),
                 TextStyle{QStringLiteral("宋体"), 10.5, false, Qt::AlignLeft, 1.5, 0}}};
}

// Each iteration makes a new layout and calls only start(); passing pageCount to DoNotOptimize
// keeps that work from being discarded.
void BM_FirstPage(benchmark::State& state)
{
    const int kb = int(state.range(0));
    const auto input = flows(kb);
    for (auto _ : state) {
        ReportLayout layout(a4(), input);
        layout.start();
        benchmark::DoNotOptimize(layout.pageCount());
    }
}

// finish() lays out every page, and the page count of the last iteration is reported as the
// "pages" counter.
void BM_AllPages(benchmark::State& state)
{
    const int kb = int(state.range(0));
    const auto input = flows(kb);
    int pages = 0;
    for (auto _ : state) {
        ReportLayout layout(a4(), input);
        layout.finish();
        pages = layout.pageCount();
    }
    state.counters["pages"] = pages;
}

// The floor: the text converted to UTF-8 once.
void BM_Utf8Floor(benchmark::State& state)
{
    const QString& text = articleOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toUtf8());
}

enum Format { Pdf, Html, Mht, Rtf };

// The layout is finished once, before the loop, so only the export is timed; ok stays false after
// the first failure, and the error is reported once the loop ends.
void BM_Export(benchmark::State& state)
{
    const int kb = int(state.range(0));
    const auto format = Format(state.range(1));
    ReportLayout layout(a4(), flows(kb));
    layout.finish();
    QTemporaryDir dir;
    bool ok = true;
    for (auto _ : state) {
        switch (format) {
        case Pdf: {
            PdfExport pdf;
            pdf.FileName = dir.filePath(QStringLiteral("a.pdf"));
            ok = pdf.Export(layout) && ok;
            break;
        }
        case Html:
        case Mht: {
            HtmlExport html;
            html.OutputPath = dir.path();
            html.FileNamePrefix = QStringLiteral("A");
            // HtmlExport serves both cases; MHTOutput is set only for Mht.
            html.MHTOutput = format == Mht;
            ok = html.Export(layout) && ok;
            break;
        }
        case Rtf: {
            RtfExport rtf;
            rtf.FileName = dir.filePath(QStringLiteral("a.rtf"));
            ok = rtf.Export(layout) && ok;
            break;
        }
        }
    }
    if (!ok)
        state.SkipWithError("export failed");
}

// Pairs 8 KB and 500 KB with all four formats and 5 MB with every format except PDF, giving 11
// argument pairs.
void formats(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kb", "format"});
    for (int kb : {8, 500})
        for (int f : {Pdf, Html, Mht, Rtf})
            b->Args({kb, f});
    for (int f : {Html, Mht, Rtf})
        b->Args({5 * 1024, f});
}

} // namespace

BENCHMARK(BM_FirstPage)->ArgName("kb")->Arg(8)->Arg(500)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPages)->ArgName("kb")->Arg(8)->Arg(500)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Floor)->ArgName("kb")->Arg(8)->Arg(500)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Apply(formats)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Uses Qt's offscreen platform unless the caller chose one, so the run needs no display; the
    // QApplication exists before any benchmark lays out or exports.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
