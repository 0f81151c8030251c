// SPDX-License-Identifier: MIT
// The window's event loop while attachments are read: the program's own background reading
// (worker thread for PDF, office documents and OCR; pages stored from the event loop's thread)
// runs over copies of the test fixtures (a scanned page, a screenshot, a text PDF, a DOCX, an
// ODT) and one long text PDF (a book of 300 pages), with a 2 ms timer on the event loop. Counters: the
// longest gap between two ticks of the timer (longest_gap_ms; a stall of the window is a gap), the 99th
// percentile of the gaps, the same longest gap with the loop idle (noise of the machine), the pages read and
// pages per second overall and of OCR alone.
#include "../GapWatch.h"
#include "Fixtures.h"
#include "articles/AttachmentTextBuild.h"
#include "extract/Ocr.h"
#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int Rounds = 3; // copies of each fixture
constexpr int BookPages = 300;

// A text PDF of many full pages of Chinese and English.
QByteArray book()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(11);
    painter.setFont(font);
    for (int page = 0; page < BookPages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 50; ++line)
            painter.drawText(40, 40 + line * 14,
                             QStringLiteral("第%1页第%2行 敦煌壁画的修复与保护 restoration of the murals %3")
                                 .arg(page + 1)
                                 .arg(line + 1)
                                 .arg(page * 50 + line));
    }
    painter.end();
    return bytes;
}

void makeStore()
{
    const QString folder = QStringLiteral("/tmp/scrivora-bench-stall");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot make the store");
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("scan.pdf"), fixtures::scannedPdf()},
        {QStringLiteral("shot.png"), fixtures::screenshotPng()},
        {QStringLiteral("paper.pdf"), fixtures::textPdf()},
        {QStringLiteral("lecture.docx"), fixtures::docx(fixtures::docxParagraphs())},
        {QStringLiteral("reading.odt"), fixtures::odt(fixtures::odtParagraphs())},
    };
    for (int r = 0; r < Rounds; ++r) {
        const QString article = QStringLiteral("2000%1").arg(r, 12, 10, QLatin1Char('0'));
        ArticleFields fields;
        fields.boardId = 1;
        fields.title = QStringLiteral("附件%1").arg(r);
        fields.content = QStringLiteral("正文");
        fields.dateAndTime = QStringLiteral("2024-01-01 08:00:00");
        ArticleStore::add(article, fields);
        for (const auto& [name, bytes] : files)
            AttachmentStore::append(article, {1, 0}, name, name.section(QLatin1Char('.'), -1), bytes);
    }
    AttachmentStore::append(QStringLiteral("2000%1").arg(0, 12, 10, QLatin1Char('0')), {1, 0},
                            QStringLiteral("book.pdf"), QStringLiteral("pdf"), book());
}

void BM_ReadingWhileTheWindowRuns(benchmark::State& state)
{
    if (!extract::ocrAvailable()) {
        state.SkipWithError("Tesseract with chi_sim and eng is not installed");
        return;
    }
    double longest = 0, p99 = 0, idle = 0, pages = 0, ocrPages = 0, seconds = 0, ocrSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeStore();
        idle = bench::idleLongestGap();
        state.ResumeTiming();

        AttachmentTextBuild build;
        QElapsedTimer clock;
        QElapsedTimer ocrClock;
        qint64 previous = 0;
        build.setAfterPage([&](qint64 adjunctId, int) {
            ++pages;
            const qint64 now = clock.nsecsElapsed();
            // The scans and the screenshot are the first two of each article's five files.
            if (adjunctId <= 5 * Rounds && (adjunctId - 1) % 5 < 2) {
                ++ocrPages;
                ocrSeconds += double(now - previous) / 1e9;
            }
            previous = now;
        });
        bench::GapWatch watch;
        clock.start();
        build.start();
        if (!build.waitDone(600000)) {
            state.SkipWithError("the reading did not end");
            return;
        }
        seconds = double(clock.nsecsElapsed()) / 1e9;
        longest = watch.longest();
        p99 = watch.percentile(0.99);
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["p99_gap_ms"] = p99;
    state.counters["idle_longest_gap_ms"] = idle;
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages / seconds;
    state.counters["ocr_pages_per_s"] = ocrSeconds > 0 ? ocrPages / ocrSeconds : 0;
}

} // namespace

BENCHMARK(BM_ReadingWhileTheWindowRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
