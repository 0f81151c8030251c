// SPDX-License-Identifier: MIT
// Backup, compaction and restore of the 100 000-article store, each beside the floor: copying the
// same file with cp and flushing it to disk.
#include "Corpus.h"

#include "lib/ScrivletLib.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Restore.h"
#include "store/Schema.h"
#include "store/WorkProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int Articles = 100000;
const QString Folder = QStringLiteral("/tmp/backup-bench");

// A program folder whose data file is a copy of the engine corpus with the program's three tables;
// made once and kept, since every command here replaces or rewrites the data file.
void useProgramFolder()
{
    Global::setAppPath(Folder);
    Global::DbConnect = datafile::BuildDbConnect();
    const QString data = datafile::DataFilePath();
    if (QFile::exists(data))
        return;
    QDir().mkpath(Folder);
    const int lock =
        ::open((Folder + QStringLiteral("/.lock")).toLocal8Bit().constData(), O_RDWR | O_CREAT, 0644);
    ::flock(lock, LOCK_EX);
    if (!QFile::exists(data)) {
        const std::string corpus = bench::corpusFile(Articles);
        std::filesystem::copy_file(corpus, QString(data + QStringLiteral(".new")).toStdString());
        QFile::rename(data + QStringLiteral(".new"), data);
        SetFileHeader(data, false);
        CreateTables();
        SetFileHeader(data, true);
    }
    ::close(lock);
}

void removeBackups()
{
    QDir dir(backup::BackupFolder());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

// Copies the data file with cp, flushes the copy and removes it again; answers the seconds the
// copy and the flush took (0 when cp failed).
double copyAndSync()
{
    const QString data = datafile::DataFilePath();
    const QString copy = Folder + QStringLiteral("/floor.copy");
    const std::string command =
        "cp '" + data.toStdString() + "' '" + copy.toStdString() + "' && sync '" + copy.toStdString() + "'";
    QElapsedTimer timer;
    timer.start();
    const int rc = std::system(command.c_str());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QFile::remove(copy);
    return rc == 0 ? seconds : 0;
}

// The machine is shared and its disk speed changes from minute to minute; each iteration
// therefore measures the floor right before the command (outside the timed part) and the
// benchmark reports the ratio of the two as "x_floor".
class FloorRatio
{
public:
    explicit FloorRatio(benchmark::State& state) : state_(state) {}
    ~FloorRatio()
    {
        if (floor_ > 0)
            state_.counters["x_floor"] = work_ / floor_;
    }
    void floor()
    {
        state_.PauseTiming();
        floor_ += copyAndSync();
        state_.ResumeTiming();
        timer_.start();
    }
    void workDone() { work_ += double(timer_.nsecsElapsed()) / 1e9; }

private:
    benchmark::State& state_;
    QElapsedTimer timer_;
    double floor_ = 0;
    double work_ = 0;
};

void BM_CopyAndSyncFloor(benchmark::State& state)
{
    useProgramFolder();
    for (auto _ : state) {
        if (copyAndSync() == 0)
            state.SkipWithError("cp failed");
    }
    state.counters["MB"] = double(QFileInfo(datafile::DataFilePath()).size()) / 1e6;
}

void BM_Backup(benchmark::State& state)
{
    useProgramFolder();
    backup::EnsureBackupFolder();
    FloorRatio ratio(state);
    for (auto _ : state) {
        state.PauseTiming();
        removeBackups();
        state.ResumeTiming();
        ratio.floor();
        QString name;
        WorkProgress progress;
        if (!BackupDatabase(datafile::DataFilePath(), datafile::JetPassword, QString(), name, &progress))
            state.SkipWithError("backup failed");
        WritePasswordSlot(backup::BackupFolder() + QLatin1Char('/') + name, QString());
        ratio.workDone();
    }
    removeBackups();
}

void BM_Compaction(benchmark::State& state)
{
    useProgramFolder();
    const QString data = datafile::DataFilePath();
    FloorRatio ratio(state);
    for (auto _ : state) {
        ratio.floor();
        SetFileHeader(data, false);
        if (!Global::Lib().CompactDB(data, datafile::JetPassword))
            state.SkipWithError("compaction failed");
        SetFileHeader(data, true);
        ratio.workDone();
    }
}

void restore(benchmark::State& state, const QString& password)
{
    useProgramFolder();
    backup::EnsureBackupFolder();
    removeBackups();
    QString name;
    if (!BackupDatabase(datafile::DataFilePath(), datafile::JetPassword, password, name)) {
        state.SkipWithError("backup failed");
        return;
    }
    const QString source = Folder + QStringLiteral("/source.mdb");
    QFile::remove(source);
    QFile::rename(backup::BackupFolder() + QLatin1Char('/') + name, source);
    {
        FloorRatio ratio(state);
        for (auto _ : state) {
            state.PauseTiming();
            removeBackups();
            state.ResumeTiming();
            ratio.floor();
            QString kept, error;
            WorkProgress progress;
            if (!RestoreDataFile(source, password, QString(), kept, &progress, &error))
                state.SkipWithError(error.toStdString().c_str());
            ratio.workDone();
        }
    }
    removeBackups();
    QFile::remove(source);
}

void BM_Restore(benchmark::State& state)
{
    restore(state, QString());
}

void BM_RestoreWithBackupPassword(benchmark::State& state)
{
    restore(state, QStringLiteral("bench"));
}

#define WHOLE_FILE(bm)                                                                                       \
    BENCHMARK(bm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
WHOLE_FILE(BM_CopyAndSyncFloor);
WHOLE_FILE(BM_Backup);
WHOLE_FILE(BM_Compaction);
WHOLE_FILE(BM_Restore);
WHOLE_FILE(BM_RestoreWithBackupPassword);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
