// SPDX-License-Identifier: MIT
// Import of a generated ENEX file (SCRIVORA_ENEX_NOTES notes, default 1000, each with three
// pictures of about 64 KB: 200 MB at the default, 2 GB at 10 000) through the program's own
// import, beside plain SQLite inserting the same article rows and file blobs into the same kind of
// data file. Export of a generated store (SCRIVORA_EXPORT_ARTICLES,
// default 20 000 plain-text articles, made once and kept under /tmp) as a folder tree, beside
// plain file writes of the files the last export run wrote, in the order it wrote them; both
// sides start after what the run before wrote has reached the disk.
// SCRIVORA_BENCH_REPETITIONS sets the runs of each (default 3).
// Counters: peak_rss_mb, the peak resident memory of the process during the run (VmHWM after
// clearing it), and of it file_map_mb, the pages of the data file resident through the engine's
// mapping of it at the end of the import; notes / articles per second. BM_ImportBesidePlain runs
// the import and the plain side in turn and reports the median ratio of the two.
#include "../StoreCorpus.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"
#include "store/SchemaVersion.h"
#include "transfer/EnexReader.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportJob.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int FilesPerNote = 3;
constexpr qsizetype FileBytes = 64 * 1024;

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Runs of each measurement (SCRIVORA_BENCH_REPETITIONS, default 3); the medians are quoted.
int repetitions()
{
    return fromEnvironment("SCRIVORA_BENCH_REPETITIONS", 3);
}

int noteCount()
{
    return fromEnvironment("SCRIVORA_ENEX_NOTES", 1000);
}

// The bytes of file `k` of note `n`: noise, as photographs are, so nothing compresses.
QByteArray fileData(int n, int k)
{
    QByteArray bytes(FileBytes, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(n * FilesPerNote + k) * 2654435761u;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    // A PNG signature in front, so the type sniffed agrees with the one declared.
    bytes.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    return bytes;
}

QString noteText(int n)
{
    return QStringLiteral("第 %1 条笔记的正文：").arg(n) +
           QStringLiteral("这是一段用于测试导入速度的文字。").repeated(20);
}

void lockedOnce(const QString& folder, const std::function<void()>& make)
{
    QDir().mkpath(folder);
    const int lock =
        ::open(QFile::encodeName(folder + QStringLiteral("/.lock")).constData(), O_CREAT | O_RDWR, 0600);
    ::flock(lock, LOCK_EX);
    make();
    ::close(lock);
}

// The ENEX file, written once under /tmp and kept between runs.
QString enexFile()
{
    const QString folder = QStringLiteral("/tmp/scrivora-bench-enex");
    const QString path = folder + QStringLiteral("/notes-%1.enex").arg(noteCount());
    lockedOnce(folder, [&] {
        if (QFile::exists(path))
            return;
        QFile file(path + QStringLiteral(".part"));
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE en-export SYSTEM "
               "\"http://xml.evernote.com/pub/evernote-export3.dtd\">\n<en-export application=\"bench\">\n";
        for (int n = 0; n < noteCount(); ++n) {
            QString media;
            QList<QByteArray> files;
            for (int k = 0; k < FilesPerNote; ++k) {
                files << fileData(n, k);
                media += QStringLiteral("<div><en-media type=\"image/png\" hash=\"%1\"/></div>")
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(files.back(), QCryptographicHash::Md5).toHex()));
            }
            out << "<note><title>笔记 " << n
                << "</title><content><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                << "<en-note><div>" << noteText(n) << "</div>" << media << "</en-note>]]></content>"
                << "<created>20200101T000000Z</created><note-attributes><author>bench</author></"
                   "note-attributes>\n";
            for (int k = 0; k < FilesPerNote; ++k)
                out << "<resource><data encoding=\"base64\">\n"
                    << QString::fromLatin1(files[k].toBase64()) << "\n</data><mime>image/png</mime>"
                    << "<resource-attributes><file-name>p" << k
                    << ".png</file-name></resource-attributes></resource>\n";
            out << "</note>\n";
        }
        out << "</en-export>\n";
        out.flush();
        file.close();
        QFile::rename(file.fileName(), path);
    });
    return path;
}

qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The bytes the process has had written to the disk so far (what reached the page cache to be
// written back, less what was dropped before it was).
qint64 writtenBytes()
{
    QFile f(QStringLiteral("/proc/self/io"));
    f.open(QIODevice::ReadOnly);
    qint64 written = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            written += line.mid(12).trimmed().toLongLong();
        else if (line.startsWith("cancelled_write_bytes:"))
            written -= line.mid(22).trimmed().toLongLong();
    }
    return written;
}

void clearPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A fresh program folder with a new data file.
QString freshStore(const char* name)
{
    const QString folder =
        QStringLiteral("/tmp/scrivora-bench-%1-%2").arg(QLatin1String(name)).arg(::getpid());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot make the data file");
    return folder;
}

// The resident kilobytes of the process's mappings of files under `folder`.
qint64 mappedKb(const QString& folder)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    f.open(QIODevice::ReadOnly);
    qint64 kb = 0;
    bool inFolder = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-') && !line.endsWith(':'))
            inFolder = parts.size() >= 6 && parts[5].startsWith(QFile::encodeName(folder));
        else if (inFolder && line.startsWith("Rss:"))
            kb += parts.value(1).toLongLong();
    }
    return kb;
}

double lastMappedMb = 0;

// One import of the ENEX file into a fresh data file, removed afterwards; the notes it imported
// and the seconds the import took.
std::pair<int, double> importOnce(const QString& enex)
{
    const QString folder = freshStore("import");
    QElapsedTimer timer;
    timer.start();
    ImportJob job(enex, {QStringLiteral("导入"), QString()});
    job.start();
    while (job.step()) {
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    lastMappedMb = double(mappedKb(folder)) / 1024;
    QDir(folder).removeRecursively();
    return {job.report().imported, seconds};
}

void BM_ImportEnex(benchmark::State& state)
{
    const QString enex = enexFile();
    double peak = 0;
    for (auto _ : state) {
        clearPeak();
        const auto [imported, seconds] = importOnce(enex);
        state.SetIterationTime(seconds);
        peak = std::max(peak, statusKb("VmHWM:") / 1024.0);
        if (imported != noteCount())
            state.SkipWithError("not every note was imported");
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["file_map_mb"] = lastMappedMb;
    state.counters["file_mb"] = double(QFileInfo(enex).size()) / (1024 * 1024);
    state.counters["notes_per_s"] =
        benchmark::Counter(double(noteCount()), benchmark::Counter::kIsIterationInvariantRate);
}

void exec(sqlite3* db, const char* statement)
{
    char* message = nullptr;
    if (sqlite3_exec(db, statement, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// The same rows and blobs the import stores, written with plain SQLite into a file of the same
// layout (the small columns in one table, the article text and the file bytes in a side table), in
// WAL mode with synchronous=NORMAL as the engine runs: per note the article, its three attachments,
// its three pictures (a picture the text shows is kept in the picture table as well as attached)
// and its content key, 32 notes per transaction as the import groups them; the files made in
// memory (no file to parse, no base64 to decode, no hashing, no text index to keep). Once, into a
// fresh file removed afterwards, with the seconds from the open file to the closed one; answers
// empty, or what failed.
std::string plainInsertsOnce(double& seconds)
{
    std::string error;
    const QString folder = QStringLiteral("/tmp/scrivora-bench-plain-%1").arg(::getpid());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(folder + QStringLiteral("/plain.db")).constData(), &db);
    QElapsedTimer timer;
    timer.start();
    try {
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=NORMAL");
        exec(db, "CREATE TABLE Article(rid INTEGER PRIMARY KEY, ID TEXT UNIQUE, BoardID INTEGER, ClassID "
                 "INTEGER, "
                 "Title TEXT, Author TEXT, Collection TEXT, Derivation TEXT, DateAndTime TEXT)");
        exec(db, "CREATE TABLE ArticleText(rid INTEGER PRIMARY KEY, Content TEXT)");
        exec(db, "CREATE TABLE Adjunct(ID INTEGER PRIMARY KEY, StrID TEXT, BoardID INTEGER, ClassID INTEGER, "
                 "FileName TEXT, FileExt TEXT, FileSize INTEGER)");
        exec(db, "CREATE TABLE AdjunctData(rid INTEGER PRIMARY KEY, FileData BLOB)");
        exec(db, "CREATE INDEX AdjunctStr ON Adjunct(StrID)");
        exec(db, "CREATE TABLE Picture(Digest TEXT PRIMARY KEY, MimeType TEXT, FileSize INTEGER, FileData "
                 "BLOB)");
        exec(db, "CREATE TABLE Import(Key TEXT PRIMARY KEY, ArticleID TEXT)");
        sqlite3_stmt* article = nullptr;
        sqlite3_stmt* body = nullptr;
        sqlite3_stmt* adjunct = nullptr;
        sqlite3_stmt* blob = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Article(ID, BoardID, ClassID, Title, Author, DateAndTime) "
                           "VALUES(?, 1, 0, ?, 'bench', '2020-01-01 08:00:00')",
                           -1, &article, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO ArticleText(rid, Content) VALUES(last_insert_rowid(), ?)", -1,
                           &body, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO Adjunct(StrID, BoardID, ClassID, FileName, FileExt, FileSize) "
                           "VALUES(?, 1, 0, ?, '.png', ?)",
                           -1, &adjunct, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO AdjunctData(rid, FileData) VALUES(last_insert_rowid(), ?)", -1,
                           &blob, nullptr);
        sqlite3_stmt* picture = nullptr;
        sqlite3_stmt* key = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Picture VALUES(?, 'image/png', ?, ?)", -1, &picture, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Import VALUES(?, ?)", -1, &key, nullptr);
        if (!article || !body || !adjunct || !blob || !picture || !key)
            throw std::runtime_error(sqlite3_errmsg(db));
        for (int n = 0; n < noteCount(); ++n) {
            if (n % 32 == 0)
                exec(db, "BEGIN IMMEDIATE");
            const QByteArray id = QByteArray::number(2000000000000000LL + n);
            const QByteArray title = QStringLiteral("笔记 %1").arg(n).toUtf8();
            const QByteArray text = noteText(n).toUtf8();
            sqlite3_bind_text(article, 1, id.constData(), int(id.size()), SQLITE_STATIC);
            sqlite3_bind_text(article, 2, title.constData(), int(title.size()), SQLITE_STATIC);
            sqlite3_step(article);
            sqlite3_reset(article);
            sqlite3_bind_text(body, 1, text.constData(), int(text.size()), SQLITE_STATIC);
            sqlite3_step(body);
            sqlite3_reset(body);
            for (int k = 0; k < FilesPerNote; ++k) {
                const QByteArray data = fileData(n, k);
                const QByteArray name = "p" + QByteArray::number(k) + ".png";
                sqlite3_bind_text(adjunct, 1, id.constData(), int(id.size()), SQLITE_STATIC);
                sqlite3_bind_text(adjunct, 2, name.constData(), int(name.size()), SQLITE_STATIC);
                sqlite3_bind_int64(adjunct, 3, data.size());
                sqlite3_step(adjunct);
                sqlite3_reset(adjunct);
                sqlite3_bind_blob(blob, 1, data.constData(), int(data.size()), SQLITE_STATIC);
                if (sqlite3_step(blob) != SQLITE_DONE)
                    throw std::runtime_error(sqlite3_errmsg(db));
                sqlite3_reset(blob);
                const QByteArray digest = id + "-" + QByteArray::number(k);
                sqlite3_bind_text(picture, 1, digest.constData(), int(digest.size()), SQLITE_STATIC);
                sqlite3_bind_int64(picture, 2, data.size());
                sqlite3_bind_blob(picture, 3, data.constData(), int(data.size()), SQLITE_STATIC);
                if (sqlite3_step(picture) != SQLITE_DONE)
                    throw std::runtime_error(sqlite3_errmsg(db));
                sqlite3_reset(picture);
            }
            const QByteArray noteKey = "key-" + id;
            sqlite3_bind_text(key, 1, noteKey.constData(), int(noteKey.size()), SQLITE_STATIC);
            sqlite3_bind_text(key, 2, id.constData(), int(id.size()), SQLITE_STATIC);
            sqlite3_step(key);
            sqlite3_reset(key);
            if (n % 32 == 31 || n + 1 == noteCount())
                exec(db, "COMMIT");
        }
        for (sqlite3_stmt* s : {article, body, adjunct, blob, picture, key})
            sqlite3_finalize(s);
    } catch (const std::exception& e) {
        error = e.what();
    }
    sqlite3_close(db);
    seconds = double(timer.nsecsElapsed()) / 1e9;
    QDir(folder).removeRecursively();
    return error;
}

void BM_PlainSqliteInserts(benchmark::State& state)
{
    for (auto _ : state) {
        double seconds = 0;
        const std::string error = plainInsertsOnce(seconds);
        state.SetIterationTime(seconds);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["notes_per_s"] =
        benchmark::Counter(double(noteCount()), benchmark::Counter::kIsIterationInvariantRate);
}

// Both sides in turn, each repetition one import and one plain run, so that the load of the
// machine falls on both alike; the ratio of each pair is the figure to quote (its median).
void BM_ImportBesidePlain(benchmark::State& state)
{
    const QString enex = enexFile();
    double peak = 0, importSeconds = 0, plainSeconds = 0;
    qint64 importWritten = 0, plainWritten = 0;
    for (auto _ : state) {
        clearPeak();
        qint64 written = writtenBytes();
        const auto [imported, seconds] = importOnce(enex);
        importSeconds = seconds;
        importWritten = writtenBytes() - written;
        peak = std::max(peak, statusKb("VmHWM:") / 1024.0);
        written = writtenBytes();
        const std::string error = plainInsertsOnce(plainSeconds);
        plainWritten = writtenBytes() - written;
        state.SetIterationTime(importSeconds + plainSeconds);
        if (imported != noteCount() || !error.empty()) {
            state.SkipWithError(error.empty() ? "not every note was imported" : error.c_str());
            break;
        }
    }
    state.counters["import_s"] = importSeconds;
    state.counters["plain_s"] = plainSeconds;
    state.counters["import_write_mb"] = double(importWritten) / (1024 * 1024);
    state.counters["plain_write_mb"] = double(plainWritten) / (1024 * 1024);
    state.counters["ratio"] = plainSeconds > 0 ? importSeconds / plainSeconds : 0;
    state.counters["peak_rss_mb"] = peak;
    state.counters["file_map_mb"] = lastMappedMb;
}

int exportCount()
{
    return fromEnvironment("SCRIVORA_EXPORT_ARTICLES", 20000);
}

// The store the exports read: plain-text articles in 10 categories of 3 sub-categories.
QString exportStore()
{
    // Named after the layout version too: a store an older program made lacks tables the
    // export reads.
    const QString folder =
        QStringLiteral("/tmp/scrivora-bench-export-%1-v%2").arg(exportCount()).arg(schema::CurrentVersion);
    return bench::cachedFolder(folder, exportCount(), [](const QString& into) {
        bench::writeStore(into, 10, exportCount(), [](int done) {
            bench::CorpusArticle a;
            a.category = done % 10;
            a.subCategory = done % 4;
            a.when = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(done * 60);
            a.title = QStringLiteral("文章 %1").arg(done);
            a.content = noteText(done);
            a.author = QStringLiteral("作者");
            return a;
        });
    });
}

void useStore(const QString& folder)
{
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
}

// The folder the last export run wrote, kept for the plain side to copy.
QString lastExport;

void BM_ExportTree(benchmark::State& state)
{
    const QString store = exportStore();
    const QString out = QStringLiteral("/tmp/scrivora-bench-export-out-%1").arg(::getpid());
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        useStore(store);
        QDir(out).removeRecursively();
        ::sync(); // what the run before wrote is on the disk, not written back during this run
        state.ResumeTiming();
        ExportJob job(out, ExportFormat::Html, {});
        job.start();
        while (job.step()) {
        }
        state.PauseTiming();
        if (job.report().imported != exportCount()) {
            const QString first = job.report().failures.value(0, QStringLiteral("?"));
            const std::string reason = "not every article was exported: " + first.toStdString();
            state.SkipWithError(reason.c_str());
            break;
        }
        bytes = 0;
        for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            bytes += QFileInfo(it.next()).size();
        lastExport = out;
        state.ResumeTiming();
    }
    state.counters["mb_written"] = double(bytes) / (1024 * 1024);
    state.counters["articles_per_s"] =
        benchmark::Counter(double(exportCount()), benchmark::Counter::kIsIterationInvariantRate);
}

// What one export wrote, file by file in the order it wrote them, read back once (from the last
// export run, or from an export made for it).
const QList<std::pair<QString, QByteArray>>& exportedFiles()
{
    static QList<std::pair<QString, QByteArray>> files;
    if (!files.isEmpty())
        return files;
    QString out = lastExport;
    if (out.isEmpty() || !QFileInfo::exists(out)) {
        useStore(exportStore());
        out = QStringLiteral("/tmp/scrivora-bench-export-ref-%1").arg(::getpid());
        ExportJob job(out, ExportFormat::Html, {});
        job.start();
        while (job.step()) {
        }
    }
    QList<std::pair<qint64, QString>> written;
    for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        struct stat st
        {
        };
        ::stat(QFile::encodeName(path).constData(), &st);
        written.append({qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, path});
    }
    std::sort(written.begin(), written.end());
    for (const auto& [when, path] : written) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.append({QDir(out).relativeFilePath(path), file.readAll()});
    }
    QDir(out).removeRecursively();
    return files;
}

// The same bytes in the same files and folders, written with plain file writes.
void BM_PlainFileWrites(benchmark::State& state)
{
    const auto& files = exportedFiles();
    const QString out = QStringLiteral("/tmp/scrivora-bench-plain-out-%1").arg(::getpid());
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        ::sync();
        state.ResumeTiming();
        QSet<QString> made;
        for (const auto& [path, bytes] : files) {
            const QString target = out + u'/' + path;
            const QString folder = QFileInfo(target).path();
            if (!made.contains(folder)) {
                QDir().mkpath(folder);
                made.insert(folder);
            }
            QFile file(target);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    }
    QDir(out).removeRecursively();
    state.counters["articles_per_s"] =
        benchmark::Counter(double(exportCount()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_ImportEnex)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainSqliteInserts)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly();
BENCHMARK(BM_ImportBesidePlain)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly();
BENCHMARK(BM_ExportTree)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly();
BENCHMARK(BM_PlainFileWrites)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(repetitions())
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    // Markdown conversion needs the GUI classes, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    // An export the plain side did not copy.
    if (!lastExport.isEmpty())
        QDir(lastExport).removeRecursively();
    return 0;
}
