// SPDX-License-Identifier: MIT
// Reading the text of attachments, per page: a PDF's text layer, a DOCX, and OCR of a scanned
// page and of a screenshot (pages per second in the counter "pages"); and the search of stored
// attachment text with many attachments, for a keyword few hold and one most hold.
#include "Fixtures.h"
#include "extract/Document.h"
#include "extract/Ocr.h"
#include "store/ArticleStore.h"
#include "store/AttachmentSearch.h"
#include "store/AttachmentStore.h"
#include "store/AttachmentText.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// Opens the document anew in every iteration, so parsing is timed along with reading; each page's
// text is taken and discarded, and the page total over all iterations becomes a rate, pages per
// second of the run.
void readPages(benchmark::State& state, const QByteArray& bytes, const QString& name)
{
    qint64 pages = 0;
    for (auto _ : state) {
        std::unique_ptr<extract::Document> document = extract::openDocument(bytes, name);
        for (int i = 0; i < document->pageCount(); ++i)
            benchmark::DoNotOptimize(document->pageText(i));
        pages += document->pageCount();
    }
    state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

void BM_TextPdf(benchmark::State& state)
{
    readPages(state, fixtures::textPdf(), QStringLiteral("a.pdf"));
}
void BM_Docx(benchmark::State& state)
{
    // The 200 paragraphs and the DOCX are built before the timed loop starts.
    QStringList paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs << QStringLiteral("第%1段 离散数学与图论 discrete mathematics and graph theory").arg(i);
    readPages(state, fixtures::docx(paragraphs), QStringLiteral("a.docx"));
}
void BM_OcrScannedPage(benchmark::State& state)
{
    // Without Tesseract and its two language packs the benchmark is reported as skipped instead of
    // run.
    if (!extract::ocrAvailable()) {
        state.SkipWithError("Tesseract with chi_sim and eng is not installed");
        return;
    }
    readPages(state, fixtures::scannedPdf(), QStringLiteral("scan.pdf"));
}
void BM_OcrScreenshot(benchmark::State& state)
{
    if (!extract::ocrAvailable()) {
        state.SkipWithError("Tesseract with chi_sim and eng is not installed");
        return;
    }
    readPages(state, fixtures::screenshotPng(), QStringLiteral("shot.png"));
}

const QString Folder = QStringLiteral("/tmp/scrivora-bench-extract");

// Draws characters uniformly from a fixed set of common ones; with the seeded generator the same
// text comes out on every run.
QString someChinese(QRandomGenerator& random, int characters)
{
    static const QString common = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种"
        "面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本"
        "去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比"
        "或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总"
        "次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做"
        "必战先回则任取据处理府研质");
    QString text;
    for (int i = 0; i < characters; ++i)
        text += common.at(int(random.bounded(common.size())));
    return text;
}

// A store with `files` articles of one attachment each whose text is read, 2 000 Chinese
// characters each; one in 500 holds the word "敦煌壁画". Made once per size.
void useStore(int files)
{
    // Remembers the last size built, so the second search benchmark at the same size reuses the
    // store instead of writing it again.
    static int made = 0;
    if (made == files)
        return;
    // Each size has its own folder, e.g. /tmp/scrivora-bench-extract2000, cleared before the store
    // is made.
    const QString folder = Folder + QString::number(files);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot make the store");
    QRandomGenerator random(7);
    for (int i = 0; i < files; ++i) {
        // Article IDs are 2000 followed by the index padded to 12 digits, e.g. 7 gives
        // 2000000000000007, so every ID is distinct and all have the same length.
        const QString article = QStringLiteral("2000%1").arg(i, 12, 10, QLatin1Char('0'));
        ArticleFields fields;
        fields.boardId = 1;
        fields.title = QStringLiteral("文章%1").arg(i);
        fields.content = someChinese(random, 200);
        fields.dateAndTime = QStringLiteral("2024-01-01 08:00:00");
        ArticleStore::add(article, fields);
        AttachmentStore::append(article, {1, 0}, QStringLiteral("f%1.pdf").arg(i), QStringLiteral("pdf"),
                                "x");
        // The attachment just appended is the new article's only one, so the first listed is it;
        // its text goes in as page 0 and is then marked done.
        const attachtext::Pending file{AttachmentStore::list(article).first().id, article,
                                       QStringLiteral("f%1.pdf").arg(i), 0};
        QString text = someChinese(random, 2000);
        // At 2000 files, indices 0, 500, 1000 and 1500 get the keyword inserted at character 1000,
        // so 4 attachments hold it.
        if (i % 500 == 0)
            text.insert(1000, QStringLiteral("敦煌壁画"));
        attachtext::storePage(file, 0, text);
        attachtext::finish(file, attachtext::State::Done);
    }
    made = files;
}

void searchAttachments(benchmark::State& state, const QString& keyword)
{
    useStore(int(state.range(0)));
    search::Request q;
    q.keyword = keyword;
    // Searches attachment text only, not the article fields.
    q.fields = false;
    q.attachments = true;
    long rows = 0;
    for (auto _ : state) {
        // The hits counter keeps the count from the last iteration's page.
        const search::RowPage page = search::FindRows(q, 1, 30);
        rows = page.count;
        benchmark::DoNotOptimize(page);
    }
    state.counters["hits"] = double(rows);
}

void BM_SearchAttachmentsRare(benchmark::State& state)
{
    searchAttachments(state, QStringLiteral("敦煌壁画"));
}
void BM_SearchAttachmentsNone(benchmark::State& state)
{
    // A keyword never inserted, so the search goes through the stored text without a planted
    // match.
    searchAttachments(state, QStringLiteral("不存在的词语"));
}

} // namespace

BENCHMARK(BM_TextPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Docx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcrScannedPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OcrScreenshot)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchAttachmentsRare)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAttachmentsNone)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application object is made, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Benchmark flags are taken from the arguments before the registered benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
