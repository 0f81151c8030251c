// SPDX-License-Identifier: MIT
// Kills a writer at random moments and checks what it leaves behind.
//
//   reliability_crash [--trials N] [--seed S] [--folder F]
//
// Each trial starts this program again as a writer on one data file: it adds, changes and
// deletes articles and adds, renames and removes categories through the program's own routines,
// announcing each command before it starts and reporting it once it returned. After a number of
// reported commands and a pause drawn from the seed, the writer is killed with SIGKILL. Then the
// file must open, pass SQLite's integrity check, hold every command reported done, and every
// category's counter must equal the number of its articles. The next trial writes on into the
// same file. The last line says "N passed, M failed"; the exit code is 0 only when none failed.
//
// The writer also replaces whole files: it writes backups, restores one of them, and attaches
// small files to articles. A backup reported done must hold exactly what the data file held at
// that moment; after a reported restore the data file must hold what the chosen backup holds;
// an attachment reported done must be there with its exact bytes. After each kill the start-up
// clean-up runs first, and nothing it leaves behind may be a temporary file.
#include "articles/ArticleRecord.h"
#include "articles/Attachments.h"
#include "categories/CategoryModel.h"
#include "lib/ScrivletLib.h"
#include "platform/jet/Integrity.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/DataFileHealth.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/Restore.h"
#include "store/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One command as the writer announces and the checker reads it: a letter and its words.
struct Command
{
    char kind = 0; // A add, U update, D delete article; B new category, C new sub-category,
                   // R rename category, X remove sub-category; K compact the data file;
                   // S back up, L restore a backup, F attach a file
    QStringList words;
    QString line() const
    {
        return QString(QLatin1Char(kind)) + QLatin1Char(' ') + words.join(QLatin1Char(' '));
    }
    static Command parse(const QString& line)
    {
        Command c;
        c.kind = line.isEmpty() ? 0 : line.at(0).toLatin1();
        c.words = line.mid(2).split(QLatin1Char(' '));
        return c;
    }
};

struct Article
{
    QString board, cls, title;
    bool operator==(const Article&) const = default;
};

// The bytes of an attached file, made again from the seed and length the writer announces.
QByteArray attachmentBytes(unsigned seed, int size)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(rng() & 0xff);
    return bytes;
}

// What the data file must hold: built from the commands the writer reported done.
struct Model
{
    std::map<QString, Article> articles;
    std::map<QString, QString> classes; // name -> category name
    std::set<QString> boards;
    std::map<QString, std::map<QString, QByteArray>> files; // article ID -> attachment name -> bytes

    void apply(const Command& c)
    {
        const QStringList& w = c.words;
        switch (c.kind) {
        case 'A':
        case 'U':
            articles[w[0]] = Article{w[1], w.value(2) == QLatin1String("-") ? QString() : w[2], w[3]};
            break;
        case 'D':
            articles.erase(w[0]);
            files.erase(w[0]);
            break;
        case 'F':
            files[w[0]][w[1]] = attachmentBytes(w[2].toUInt(), w[3].toInt());
            break;
        case 'B':
            boards.insert(w[0]);
            break;
        case 'C':
            classes[w[0]] = w[1];
            break;
        case 'R':
            boards.erase(w[0]);
            boards.insert(w[1]);
            for (auto& [id, a] : articles)
                if (a.board == w[0])
                    a.board = w[1];
            for (auto& [name, parent] : classes)
                if (parent == w[0])
                    parent = w[1];
            break;
        case 'X':
            classes.erase(w[0]);
            for (auto it = articles.begin(); it != articles.end();) {
                if (it->second.cls == w[0]) {
                    files.erase(it->first);
                    it = articles.erase(it);
                } else {
                    ++it;
                }
            }
            break;
        }
    }
};

// What `found` holds that differs from `expected`, in words.
QStringList differences(const Model& expected, const Model& found)
{
    QStringList out;
    for (const auto& [id, a] : expected.articles) {
        const auto it = found.articles.find(id);
        if (it == found.articles.end())
            out << QStringLiteral("article %1 is missing").arg(id);
        else if (!(it->second == a))
            out << QStringLiteral("article %1 holds %2/%3/%4, expected %5/%6/%7")
                       .arg(id, it->second.title, it->second.board, it->second.cls, a.title, a.board, a.cls);
    }
    for (const auto& [id, a] : found.articles)
        if (!expected.articles.count(id))
            out << QStringLiteral("article %1 is there but was not expected").arg(id);
    if (expected.boards != found.boards || expected.classes != found.classes)
        out << QStringLiteral("the categories differ");
    if (expected.files != found.files)
        out << QStringLiteral("the attachments differ");
    return out;
}

void send(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        ::_exit(2);
}

// ---- the writer -------------------------------------------------------------------------------

// The state of the file as the writer finds it at its start (the checker's model of the last
// trial is what the file holds; the writer reads it back through the program's routines).
Model readModel()
{
    Model m;
    DataAccess access;
    std::map<qint64, QString> names;
    std::map<qint64, qint64> parents;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
        for (; !rs->Eof(); rs->MoveNext()) {
            names[FieldInt(*rs, "ID")] = FieldText(*rs, "Class");
            parents[FieldInt(*rs, "ID")] = FieldInt(*rs, "Type");
        }
    }
    for (const auto& [id, name] : names) {
        if (parents[id] == 0)
            m.boards.insert(name);
        else
            m.classes[name] = names[parents[id]];
    }
    auto rs = access.Read(QStringLiteral("Select * FROM [Article]"));
    for (; !rs->Eof(); rs->MoveNext())
        m.articles[FieldText(*rs, "ID")] =
            Article{names[FieldInt(*rs, "BoardID")],
                    names.count(FieldInt(*rs, "ClassID")) ? names[FieldInt(*rs, "ClassID")] : QString(),
                    FieldText(*rs, "Title")};
    auto files = access.Read(QStringLiteral("Select * FROM [Adjunct]"));
    for (; !files->Eof(); files->MoveNext()) {
        const QString id = FieldText(*files, "StrID");
        if (m.articles.count(id))
            m.files[id][FieldText(*files, "FileName")] = FieldBytes(*files, "FileData");
    }
    return m;
}

// The same for any other data file in the engine's header state. A backup written by the backup
// command has no database password; one kept before a restore is a byte copy of the data file
// and has the program's own.
Model readModelOf(const QString& path, const QString& password)
{
    const QString own = Global::DbConnect;
    Global::DbConnect = datafile::ConnectionString(path, password);
    try {
        Model m = readModel();
        Global::DbConnect = own;
        return m;
    } catch (...) {
        Global::DbConnect = own;
        throw;
    }
}

Model readBackup(const QString& path)
{
    try {
        return readModelOf(path, QString());
    } catch (const std::exception&) {
        return readModelOf(path, datafile::JetPassword);
    }
}

QStringList backupFiles()
{
    return QDir(backup::BackupFolder()).entryList({QStringLiteral("Bak*.Mdb")}, QDir::Files, QDir::Name);
}

template <typename Map> QString pick(std::mt19937& rng, const Map& map)
{
    auto it = map.begin();
    std::advance(it, std::uniform_int_distribution<int>(0, int(map.size()) - 1)(rng));
    if constexpr (std::is_same_v<Map, std::set<QString>>)
        return *it;
    else
        return it->first;
}

QString pickClassOf(std::mt19937& rng, const Model& m, const QString& board)
{
    QStringList under;
    for (const auto& [name, parent] : m.classes)
        if (parent == board)
            under << name;
    if (under.isEmpty() || rng() % 3 == 0)
        return QString();
    return under[int(rng() % unsigned(under.size()))];
}

int runWriter(const QString& folder, unsigned seed)
{
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    // As the program does from its start: the folder is this process's alone.
    const DataFolderHold hold;
    if (!hold.held())
        return 3;
    std::mt19937 rng(seed);
    Model m = readModel();
    const CategoryViews none;
    const QString inbox = folder + QStringLiteral("/in");
    QDir().mkpath(inbox);
    for (int n = 0;; ++n) {
        const QString tag = QStringLiteral("%1_%2").arg(seed).arg(n);
        Command c;
        const int roll = int(rng() % 100);
        const QStringList backups = backupFiles();
        if (roll < 3 && !m.articles.empty()) {
            c = {'K', {QStringLiteral("-")}};
        } else if (roll >= 90 && roll < 94) {
            c = {'S', {QStringLiteral("-")}};
        } else if (roll >= 94 && roll < 96 && !backups.isEmpty()) {
            c = {'L', {backups[int(rng() % unsigned(backups.size()))]}};
        } else if (roll >= 96 && !m.articles.empty()) {
            // The file is written before the command is announced; only adding it is under test.
            const unsigned fileSeed = unsigned(rng());
            const int size = int(1 + rng() % 30000);
            const QString name = QStringLiteral("附件") + tag + QStringLiteral(".bin");
            QFile file(inbox + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(attachmentBytes(fileSeed, size)) != size)
                return 4;
            file.close();
            c = {'F', {pick(rng, m.articles), name, QString::number(fileSeed), QString::number(size)}};
        } else if (m.boards.empty() || roll < 6) {
            c = {'B', {QStringLiteral("类别") + tag}};
        } else if (roll < 13) {
            c = {'C', {QStringLiteral("子类") + tag, pick(rng, m.boards)}};
        } else if (roll < 16) {
            c = {'R', {pick(rng, m.boards), QStringLiteral("改名") + tag}};
        } else if (roll < 19 && !m.classes.empty()) {
            c = {'X', {pick(rng, m.classes)}};
        } else if (roll < 40 && !m.articles.empty()) {
            const QString board = pick(rng, m.boards);
            const QString cls = pickClassOf(rng, m, board);
            c = {'U',
                 {pick(rng, m.articles), board, cls.isEmpty() ? QStringLiteral("-") : cls,
                  QStringLiteral("改") + tag}};
        } else if (roll < 55 && !m.articles.empty()) {
            c = {'D', {pick(rng, m.articles)}};
        } else {
            const QString board = pick(rng, m.boards);
            const QString cls = pickClassOf(rng, m, board);
            c = {'A',
                 {QStringLiteral("%1%2")
                      .arg(seed % 100000000, 8, 10, QLatin1Char('0'))
                      .arg(n, 8, 10, QLatin1Char('0')),
                  board, cls.isEmpty() ? QStringLiteral("-") : cls, QStringLiteral("标题") + tag}};
        }
        send(c.line());
        bool done = false;
        QString said; // what the command tells besides being done: the name of a backup file
        const QStringList& w = c.words;
        const QString cls = w.value(2) == QLatin1String("-") ? QString() : w.value(2);
        const QString content = QString(int(200 + rng() % 6000), QChar(u'文')) + tag;
        switch (c.kind) {
        case 'A':
        case 'U':
            done = SaveArticle(w[0], w[1], cls, w[3], QStringLiteral("作者"), QStringLiteral("收藏人"),
                               QStringLiteral("来源"), content, nullptr, c.kind == 'A');
            break;
        case 'D':
            done = DeleteArticle(w[0], nullptr, nullptr);
            break;
        case 'B':
            done = NewBoard(w[0], none);
            break;
        case 'C':
            done = NewClass(QString::number(GetBoardID(w[1])), w[0], none);
            break;
        case 'R':
            done = RenameBoard(w[0], w[1], none);
            break;
        case 'X':
            done = RemoveClass(w[0], none);
            break;
        case 'K':
            // As the compaction command does it: engine header, compaction, disguised again.
            SetFileHeader(datafile::DataFilePath(), false);
            done = Global::Lib().CompactDB(datafile::DataFilePath(), datafile::JetPassword);
            SetFileHeader(datafile::DataFilePath(), true);
            break;
        case 'S':
            // Backups are named by the second, and one more within the same second is refused:
            // wait for a free name.
            while (QFileInfo::exists(backup::BackupFolder() + QLatin1Char('/') +
                                     backup::BackupFileName(backup::Now())))
                ::usleep(50000);
            done = backup::EnsureBackupFolder() &&
                   BackupDatabase(datafile::DataFilePath(), datafile::JetPassword, QString(), said);
            break;
        case 'L': {
            // Names the backup of the data file as it was before the restore.
            QString error;
            done = RestoreDataFile(backup::BackupFolder() + QLatin1Char('/') + w[0], QString(), QString(),
                                   said, nullptr, &error);
            break;
        }
        case 'F':
            try {
                done = AddAttachment(w[0], inbox + QLatin1Char('/') + w[1], nullptr);
            } catch (const std::exception&) {
                done = false;
            }
            break;
        }
        send(done ? (said.isEmpty() ? QStringLiteral("OK") : QStringLiteral("OK ") + said)
                  : QStringLiteral("NO"));
        if (done && c.kind == 'L')
            m = readModel();
        else if (done)
            m.apply(c);
    }
}

// ---- the checker ------------------------------------------------------------------------------

// For every category, its counter less the number of articles filed under it: zero while every
// command commits its article and its counters together.
std::map<qint64, qint64> counterSkew()
{
    std::map<qint64, qint64> skew;
    DataAccess access;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
        for (; !rs->Eof(); rs->MoveNext())
            skew[FieldInt(*rs, "ID")] = FieldInt(*rs, "Num");
    }
    auto rs = access.Read(QStringLiteral("Select * FROM [Article]"));
    for (; !rs->Eof(); rs->MoveNext()) {
        --skew[FieldInt(*rs, "BoardID")];
        if (FieldInt(*rs, "ClassID") != 0)
            --skew[FieldInt(*rs, "ClassID")];
    }
    return skew;
}

// Every backup file in the backup folder, with what it must hold.
using Backups = std::map<QString, Model>;

struct Trial
{
    QStringList problems;
    int commands = 0;
    QStringList newBackups;   // reported this trial, to be read back
    bool restored = false;    // a restore was reported, or may have happened
    std::map<char, int> done; // commands reported done, by kind
    bool onlyCounters = true; // every problem is a counter out of step with its articles
    void fail(const QString& p, bool counter = false)
    {
        problems << p;
        onlyCounters = onlyCounters && counter;
    }
};

// Runs one writer until it has reported `commands` commands, waits `pauseUs`, kills it, and
// folds what it reported into the model. Returns the command in flight when it died, if any.
std::optional<Command> runAndKill(const QString& self, const QString& folder, unsigned seed, int commands,
                                  int pauseUs, Model& model, Backups& backups, Trial& trial)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const QByteArray exe = QFile::encodeName(self);
        const QByteArray f = QFile::encodeName(folder);
        const QByteArray s = QByteArray::number(seed);
        ::execl(exe.constData(), exe.constData(), "--writer", f.constData(), s.constData(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::optional<Command> pending;
    QByteArray buffer;
    bool killed = false;
    auto consume = [&](bool final) {
        qsizetype nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(nl));
            buffer.remove(0, nl + 1);
            const bool ok = line == QLatin1String("OK") || line.startsWith(QLatin1String("OK "));
            if (ok || line == QLatin1String("NO")) {
                const QString said = line.mid(3);
                if (pending && ok)
                    ++trial.done[pending->kind];
                if (pending && ok && pending->kind == 'S') {
                    backups[said] = model;
                    trial.newBackups << said;
                } else if (pending && ok && pending->kind == 'L') {
                    if (!said.isEmpty()) {
                        backups[said] = model;
                        trial.newBackups << said;
                    }
                    const auto from = backups.find(pending->words[0]);
                    if (from == backups.end())
                        trial.fail(QStringLiteral("restored from the unknown backup ") + pending->words[0]);
                    else
                        model = from->second;
                    trial.restored = true;
                } else if (pending && ok) {
                    model.apply(*pending);
                }
                pending.reset();
                ++trial.commands;
            } else {
                pending = Command::parse(line);
            }
        }
        (void) final;
    };
    char chunk[4096];
    for (;;) {
        if (!killed && trial.commands >= commands) {
            ::usleep(useconds_t(pauseUs));
            ::kill(pid, SIGKILL);
            killed = true;
        }
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        buffer.append(chunk, n);
        consume(false);
    }
    consume(true);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!killed || !WIFSIGNALED(status))
        trial.fail(QStringLiteral("the writer ended on its own (status %1)").arg(status));
    return pending;
}

// What the program does at its next start before it opens the data file: it takes the folder and
// removes what interrupted work left there. Afterwards only the data file (with the engine's
// rollback journal of a transaction cut short, or the write-ahead log and its index holding the
// last commits, which its next opening needs), the backups and the writer's own files may remain.
void cleanUpAsAtStart(Trial& trial)
{
    const DataFolderHold hold;
    if (!hold.held()) {
        trial.fail(QStringLiteral("the data folder is still held after the writer died"));
        return;
    }
    RemoveLeftovers(Global::AppPath());
    filereplace::RemoveLeftovers(Global::AppPath());
    filereplace::RemoveLeftovers(backup::BackupFolder());
    const auto all = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(Global::AppPath()).entryList(all))
        if (name != datafile::FileName && name != datafile::FileName + QStringLiteral("-journal") &&
            name != datafile::FileName + QStringLiteral("-wal") &&
            name != datafile::FileName + QStringLiteral("-shm") && name != QLatin1String("Backup") &&
            name != QLatin1String("in"))
            trial.fail(QStringLiteral("the start-up clean-up leaves %1 in the data folder").arg(name));
    for (const QString& name : QDir(backup::BackupFolder()).entryList(all))
        if (!backupFiles().contains(name))
            trial.fail(QStringLiteral("the start-up clean-up leaves %1 in the backup folder").arg(name));
}

// After a restore cut short the data file holds either what it held before or the backup.
void checkRestoreCutShort(const Model& model, const Command& inFlight, const Backups& backups, Trial& trial)
{
    trial.restored = true;
    const Model found = readModel();
    QStringList problems = differences(model, found);
    const auto from = backups.find(inFlight.words[0]);
    if (!problems.isEmpty() && from != backups.end() && differences(from->second, found).isEmpty())
        problems.clear();
    for (const QString& p : problems)
        trial.fail(QStringLiteral("neither the old data nor the backup: ") + p);
    for (const auto& [id, skew] : counterSkew())
        if (skew != 0)
            trial.fail(QStringLiteral("category %1 is off by %2").arg(id).arg(skew), true);
}

// Every backup file is one the writer reported, or one the command in flight may have finished
// (holding what the data file held before it); every backup reported this trial holds exactly
// what the data file held when it was written, and passes the integrity check.
void checkBackups(const Model& model, const std::optional<Command>& inFlight, Backups& backups, Trial& trial)
{
    const QStringList onDisk = backupFiles();
    for (const QString& name : onDisk) {
        if (backups.count(name))
            continue;
        if (inFlight && (inFlight->kind == 'S' || inFlight->kind == 'L')) {
            backups[name] = model;
            trial.newBackups << name;
        } else {
            trial.fail(QStringLiteral("backup %1 was never reported").arg(name));
        }
    }
    for (const auto& [name, held] : backups)
        if (!onDisk.contains(name))
            trial.fail(QStringLiteral("backup %1, reported written, is missing").arg(name));
    for (const QString& name : trial.newBackups) {
        const QString path = backup::BackupFolder() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            continue;
        try {
            const std::string problems =
                jet::CheckDataFile(QFile::encodeName(path).toStdString(), jet::CheckDepth::Thorough);
            if (!problems.empty())
                trial.fail(QStringLiteral("backup %1 fails the integrity check: ").arg(name) +
                           QString::fromStdString(problems));
            for (const QString& p : differences(backups[name], readBackup(path)))
                trial.fail(QStringLiteral("backup %1: ").arg(name) + p);
        } catch (const std::exception& e) {
            trial.fail(QStringLiteral("backup %1 can not be read: ").arg(name) + QString::fromUtf8(e.what()));
        }
    }
}

void check(const Model& model, const std::optional<Command>& inFlight, const Backups& backups,
           const std::map<qint64, qint64>& skewBefore, Trial& trial)
{
    cleanUpAsAtStart(trial);
    const QString path = datafile::DataFilePath();
    // A writer killed inside a command leaves the engine header on; the next start restores it too.
    SetFileHeader(path, false);
    try {
        const std::string problems =
            jet::CheckDataFile(QFile::encodeName(path).toStdString(), jet::CheckDepth::Thorough);
        if (!problems.empty())
            trial.fail(QStringLiteral("integrity check: ") + QString::fromStdString(problems));
    } catch (const std::exception& e) {
        trial.fail(QStringLiteral("the file can not be checked: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (inFlight && inFlight->kind == 'L') {
        try {
            checkRestoreCutShort(model, *inFlight, backups, trial);
        } catch (const std::exception& e) {
            trial.fail(QStringLiteral("reading the file failed: ") + QString::fromUtf8(e.what()));
        }
        return;
    }
    // What the command in flight may or may not have done.
    std::set<QString> unsureArticles, unsureNames;
    if (inFlight) {
        const QStringList& w = inFlight->words;
        if (QStringLiteral("AUDF").contains(QLatin1Char(inFlight->kind)))
            unsureArticles.insert(w[0]);
        else if (inFlight->kind != 'S' && inFlight->kind != 'K')
            for (const QString& name : w)
                unsureNames.insert(name);
        if (inFlight->kind == 'X' || inFlight->kind == 'R')
            for (const auto& [id, a] : model.articles)
                if (unsureNames.count(a.cls) || unsureNames.count(a.board))
                    unsureArticles.insert(id);
    }
    try {
        DataAccess access;
        std::map<qint64, QString> names;
        std::map<qint64, qint64> counters, counted, parents;
        {
            auto rs = access.Read(QStringLiteral("Select * FROM [Board]"));
            for (; !rs->Eof(); rs->MoveNext()) {
                const qint64 id = FieldInt(*rs, "ID");
                names[id] = FieldText(*rs, "Class");
                counters[id] = FieldInt(*rs, "Num");
                parents[id] = FieldInt(*rs, "Type");
                counted[id] = 0;
            }
        }
        std::set<QString> seen;
        auto rs = access.Read(QStringLiteral("Select * FROM [Article]"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString id = FieldText(*rs, "ID");
            const qint64 board = FieldInt(*rs, "BoardID"), cls = FieldInt(*rs, "ClassID");
            ++counted[board];
            if (cls != 0)
                ++counted[cls];
            seen.insert(id);
            if (unsureArticles.count(id))
                continue;
            const auto it = model.articles.find(id);
            if (it == model.articles.end()) {
                trial.fail(QStringLiteral("article %1 is there but was deleted or never reported").arg(id));
                continue;
            }
            const Article& a = it->second;
            const QString clsName = cls == 0 ? QString() : names[cls];
            if (FieldText(*rs, "Title") != a.title || names[board] != a.board || clsName != a.cls)
                trial.fail(
                    QStringLiteral("article %1 holds %2/%3/%4, reported %5/%6/%7")
                        .arg(id, FieldText(*rs, "Title"), names[board], clsName, a.title, a.board, a.cls));
        }
        for (const auto& [id, a] : model.articles)
            if (!seen.count(id) && !unsureArticles.count(id))
                trial.fail(QStringLiteral("article %1, reported saved, is missing").arg(id));
        std::map<QString, std::map<QString, QByteArray>> held;
        {
            auto fs = access.Read(QStringLiteral("Select * FROM [Adjunct]"));
            for (; !fs->Eof(); fs->MoveNext())
                held[FieldText(*fs, "StrID")][FieldText(*fs, "FileName")] = FieldBytes(*fs, "FileData");
        }
        for (const auto& [id, files] : model.files) {
            if (unsureArticles.count(id))
                continue;
            const auto there = held.find(id);
            for (const auto& [name, bytes] : files) {
                if (there == held.end() || !there->second.count(name))
                    trial.fail(
                        QStringLiteral("attachment %1 of %2, reported added, is missing").arg(name, id));
                else if (there->second.at(name) != bytes)
                    trial.fail(
                        QStringLiteral("attachment %1 of %2 holds %3 bytes that differ from the %4 added")
                            .arg(name, id)
                            .arg(there->second.at(name).size())
                            .arg(bytes.size()));
            }
        }
        for (const auto& [id, files] : held) {
            if (!model.articles.count(id) || unsureArticles.count(id))
                continue;
            const auto expected = model.files.find(id);
            for (const auto& [name, bytes] : files)
                if (expected == model.files.end() || !expected->second.count(name))
                    trial.fail(
                        QStringLiteral("attachment %1 of %2 is there but was never reported").arg(name, id));
        }
        std::set<QString> present;
        for (const auto& [id, name] : names)
            present.insert(name);
        for (const QString& b : model.boards)
            if (!present.count(b) && !unsureNames.count(b))
                trial.fail(QStringLiteral("category %1, reported added, is missing").arg(b));
        for (const auto& [c, parent] : model.classes)
            if (!present.count(c) && !unsureNames.count(c))
                trial.fail(QStringLiteral("sub-category %1, reported added, is missing").arg(c));
        // Judged against the state the trial began with, so that one trial's fault is counted once.
        for (const auto& [id, num] : counters) {
            const auto before = skewBefore.find(id);
            const qint64 was = before == skewBefore.end() ? 0 : before->second;
            if (num - counted[id] != was)
                trial.fail(QStringLiteral("category %1 counts %2 articles but files %3 (off by %4 before)")
                               .arg(names[id])
                               .arg(num)
                               .arg(counted[id])
                               .arg(was),
                           true);
        }
    } catch (const std::exception& e) {
        trial.fail(QStringLiteral("reading the file failed: ") + QString::fromUtf8(e.what()));
    }
}

// The model the checker carries on with: the file's own content, read the way the writer reads
// it, once a trial's checks are done (the command in flight went one way or the other).
int runTrials(const QString& self, const QString& folder, int trials, unsigned seed)
{
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!QFile::exists(datafile::DataFilePath()) &&
        !CreateNewDatabase(datafile::FileName, datafile::JetPassword)) {
        std::fprintf(stderr, "cannot make a data file in %s\n", qPrintable(folder));
        return 2;
    }
    SetFileHeader(datafile::DataFilePath(), true);
    std::mt19937 rng(seed);
    Backups backups;
    int passed = 0, failed = 0, counterOnly = 0, commands = 0;
    std::map<char, int> doneByKind, killedDuring;
    for (int t = 0; t < trials; ++t) {
        Model model = readModel();
        const auto skew = counterSkew();
        Trial trial;
        const int after = int(1 + rng() % 12);
        const int pauseUs = int(rng() % 40000);
        const unsigned trialSeed = seed + unsigned(t);
        const auto inFlight = runAndKill(self, folder, trialSeed, after, pauseUs, model, backups, trial);
        // A restore puts the counters of the backup's time back; judge them from zero then.
        check(model, inFlight, backups, trial.restored ? std::map<qint64, qint64>() : skew, trial);
        checkBackups(model, inFlight, backups, trial);
        commands += trial.commands;
        for (const auto& [kind, n] : trial.done)
            doneByKind[kind] += n;
        if (inFlight)
            ++killedDuring[inFlight->kind];
        if (trial.problems.isEmpty()) {
            ++passed;
        } else {
            ++failed;
            counterOnly += trial.onlyCounters ? 1 : 0;
            std::printf("trial %d (seed %u) failed%s:\n", t, trialSeed,
                        inFlight ? qPrintable(QStringLiteral(", killed during \"") + inFlight->line() +
                                              QLatin1Char('"'))
                                 : "");
            for (const QString& p : trial.problems)
                std::printf("  %s\n", qPrintable(p));
        }
        std::fflush(stdout);
    }
    std::printf("%d commands reported done across %d trials\n", commands, trials);
    auto byKind = [](const std::map<char, int>& counts) {
        QString text;
        for (const auto& [kind, n] : counts)
            text += QStringLiteral(" %1 %2").arg(QLatin1Char(kind)).arg(n);
        return text;
    };
    std::printf("done by kind:%s; killed during:%s\n", qPrintable(byKind(doneByKind)),
                qPrintable(byKind(killedDuring)));
    if (counterOnly > 0)
        std::printf("%d of the failed trials lost nothing and found the file sound, but left a category "
                    "counter out of step with its articles\n",
                    counterOnly);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--writer"))
        return runWriter(args.value(2), args.value(3).toUInt());
    int trials = 10;
    unsigned seed = 20261212;
    QString folder;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--trials"))
            trials = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
    }
    QTemporaryDir scratch;
    if (folder.isEmpty())
        folder = scratch.path();
    QDir().mkpath(folder);
    return runTrials(QCoreApplication::applicationFilePath(), folder, trials, seed);
}
