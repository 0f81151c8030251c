// SPDX-License-Identifier: MIT
// Backups and restores of the data file, below the windows.
#include "SpecialFile.h"
#include "StoreFixture.h"

#include "lib/ScrivletLib.h"
#include "platform/jet/Integrity.h"
#include "platform/jet/Jet.h"
#include "platform/jet/OffsetVfs.h"
#include "store/ArticleStore.h"
#include "store/Backup.h"
#include "store/CategoryStore.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/Global.h"
#include "store/PictureStore.h"
#include "store/Restore.h"
#include "store/SourceStore.h"
#include "store/WorkProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;

namespace {

const QByteArray EngineHeader("Standard Jet DB", 15);
const QByteArray DisguisedHeader("Tavix Jet Dat\0\0", 15);

class BackupRestoreTest : public StoreTest
{
protected:
    QString backupPath(const QString& name) const { return backup::BackupFolder() + QLatin1Char('/') + name; }

    QString makeBackup(const QString& password)
    {
        EXPECT_TRUE(backup::EnsureBackupFolder());
        QString name;
        WorkProgress progress;
        EXPECT_TRUE(BackupDatabase(data, datafile::JetPassword, password, name, &progress));
        return backupPath(name);
    }

    bool restore(const QString& file, const QString& password, QString* kept = nullptr)
    {
        QString keptName, error;
        WorkProgress progress;
        const bool ok = RestoreDataFile(file, password, Global::StoredPwdDigest, keptName, &progress, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        if (kept)
            *kept = backupPath(keptName);
        return ok;
    }
};

TEST_F(BackupRestoreTest, BackupCarriesEngineHeaderEmptySlotAndItsOwnPassword)
{
    addArticles(QStringLiteral("a"), 5);
    Global::StoredPwdDigest = Global::Lib().MD5(QStringLiteral("secret"));
    ASSERT_TRUE(WritePasswordSlot(data, Global::StoredPwdDigest));

    const SteppingClock clock; // each backup in a second of its own
    for (const QString& password : {QString(), QStringLiteral("bak-pw")}) {
        const QString file = makeBackup(password);
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(fileBytes(file).mid(4, 15), EngineHeader);
        EXPECT_EQ(fileBytes(file).mid(3328, 32), QByteArray(32, '\0'));
        // The data file is disguised again and keeps its own slot.
        EXPECT_EQ(fileBytes(data).mid(4, 15), DisguisedHeader);
        EXPECT_EQ(fileBytes(data).mid(3328, 32), Global::StoredPwdDigest.toLatin1());
        EXPECT_EQ(articleIds(file, password.isEmpty() ? QStringLiteral("any") : password).size(), 5);
        EXPECT_EQ(CheckRestoreSource(file).state,
                  password.isEmpty() ? SourceState::Usable : SourceState::NeedsPassword);
    }
}

TEST_F(BackupRestoreTest, BackupNeverReplacesAnExistingFile)
{
    ASSERT_TRUE(backup::EnsureBackupFolder());
    const QString taken = backupPath(backup::BackupFileName(backup::Now()));
    writeFile(taken, "an older file of the same name");
    QString name;
    const bool made = BackupDatabase(data, datafile::JetPassword, QString(), name);
    if (backupPath(name) == taken) { // still the same second
        EXPECT_FALSE(made);
        EXPECT_EQ(fileBytes(taken), QByteArray("an older file of the same name"));
    }
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 0);
}

TEST_F(BackupRestoreTest, RestoreBringsBackTheOlderStateAndCanItselfBeUndone)
{
    addArticles(QStringLiteral("old"), 10);
    const QString older = makeBackup(QString());
    addArticles(QStringLiteral("new"), 7);
    const QStringList newer = articleIds(data, datafile::JetPassword);
    ASSERT_EQ(newer.size(), 17);

    QString kept;
    ASSERT_TRUE(restore(older, QString(), &kept));
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 10);
    EXPECT_EQ(fileBytes(data).mid(4, 15), DisguisedHeader);
    // The state before the restore was kept as a backup of the usual form.
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QLatin1String("Bak")));
    EXPECT_EQ(fileBytes(kept).mid(4, 15), EngineHeader);
    EXPECT_EQ(fileBytes(kept).mid(3328, 32), QByteArray(32, '\0'));
    ASSERT_EQ(CheckRestoreSource(kept).state, SourceState::Usable);

    ASSERT_TRUE(restore(kept, QString()));
    EXPECT_EQ(articleIds(data, datafile::JetPassword), newer);
    // No temporary file is left behind in either folder.
    EXPECT_TRUE(filesStartingWith(folder.path(), QStringLiteral(".")).isEmpty());
    EXPECT_TRUE(filesStartingWith(backup::BackupFolder(), QStringLiteral(".")).isEmpty());
}

// Pictures of formatted articles live in a table of the program's own; a backup and a restore
// carry them like the articles.
TEST_F(BackupRestoreTest, PicturesTravelWithBackupAndRestore)
{
    const QByteArray picture("\x89PNG picture bytes", 19);
    const QString digest = PictureStore::put(picture, QStringLiteral("image/png"));
    const QString older = makeBackup(QStringLiteral("pw"));
    ASSERT_EQ(PictureStore::removeUnreferenced(), 1);
    ASSERT_FALSE(PictureStore::contains(digest));

    ASSERT_TRUE(restore(older, QStringLiteral("pw")));
    const auto back = PictureStore::get(digest);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->data, picture);
}

// A source address longer than the article's row holds is kept whole beside it: read back with the
// article, carried by a backup and a restore, forgotten when a shorter one is saved, and gone with
// its article, whether the article or its category is deleted.
TEST_F(BackupRestoreTest, LongSourceAddressesAreKeptWholeAndGoWithTheirArticle)
{
    const QString whole = QStringLiteral("https://mp.weixin.qq.com/s?__biz=") + QString(150, u'x') +
                          QStringLiteral("&title=春江花月夜#末尾");
    const QString shortAddress = QStringLiteral("https://example.com/short");
    const auto board = CategoryStore::addCategory(QStringLiteral("网页"));
    ASSERT_TRUE(board.has_value());
    auto save = [&](const QString& id, const QString& address, bool add) {
        ArticleFields f;
        f.boardId = board->id;
        f.title = QStringLiteral("标题") + id;
        f.content = QStringLiteral("正文");
        f.derivation = address;
        f.dateAndTime = QStringLiteral("2026-12-13 10:00:00");
        return (add ? ArticleStore::add(id, f) : ArticleStore::update(id, f)).has_value();
    };
    auto rowText = [](const QString& id) {
        DataAccess access;
        return FieldText(
            *access.Read(QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QLatin1Char('\'')),
            "Derivation");
    };
    auto keptRows = [] {
        DataAccess access;
        return access.Read(QStringLiteral("Select * FROM [ScrivoraSource]"))->RecordCount();
    };
    ASSERT_TRUE(save(QStringLiteral("a1"), whole, true));
    ASSERT_TRUE(save(QStringLiteral("a2"), shortAddress, true));
    // The row holds what the box shows; the article reads back whole.
    EXPECT_EQ(rowText(QStringLiteral("a1")), whole.left(sources::BoxLength));
    EXPECT_EQ(ArticleStore::load(QStringLiteral("a1"))->derivation, whole);
    EXPECT_EQ(ArticleStore::load(QStringLiteral("a2"))->derivation, shortAddress);
    EXPECT_EQ(keptRows(), 1);

    const QString older = makeBackup(QString());
    ASSERT_TRUE(ArticleStore::remove(QStringLiteral("a1")).has_value());
    EXPECT_EQ(keptRows(), 0);
    ASSERT_TRUE(restore(older, QString()));
    EXPECT_EQ(ArticleStore::load(QStringLiteral("a1"))->derivation, whole);

    // A row another program changed keeps its own address; a shorter address saved replaces the whole.
    {
        DataAccess access;
        access.Execute(
            QStringLiteral("Update [Article] Set Derivation='https://other.example/' WHERE ID='a1'"));
    }
    EXPECT_EQ(ArticleStore::load(QStringLiteral("a1"))->derivation, QStringLiteral("https://other.example/"));
    ASSERT_TRUE(save(QStringLiteral("a1"), shortAddress, false));
    EXPECT_EQ(keptRows(), 0);
    ASSERT_TRUE(save(QStringLiteral("a1"), whole, false));
    EXPECT_EQ(keptRows(), 1);

    // Deleting the category deletes its articles, and their addresses with them.
    ASSERT_TRUE(CategoryStore::removeCategory(QString::number(board->id), board->name).has_value());
    EXPECT_EQ(keptRows(), 0);
}

// The data file works with a log beside it; whatever was committed last is in every kind of backup.
TEST_F(BackupRestoreTest, BackupsTakenRightAfterACommitHoldIt)
{
    addArticles(QStringLiteral("a"), 3);
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("-wal"))) << "the commits are in the log";
    const QString compacted = makeBackup(QString());
    EXPECT_EQ(articleIds(compacted, QStringLiteral("any")).size(), 3);

    addArticles(QStringLiteral("b"), 2);
    QString name, error;
    ASSERT_TRUE(KeepAsBackup(data, name, nullptr, &error)) << error.toStdString();
    const QString copied = backupPath(name);
    EXPECT_EQ(articleIds(copied, datafile::JetPassword).size(), 5);
    EXPECT_FALSE(QFileInfo::exists(copied + QStringLiteral("-wal")));
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 5);
}

// A process killed after its commits leaves its log beside the data file. A restore folds that log
// into the file it replaces (kept as a backup) and never reads it into the restored file.
TEST_F(BackupRestoreTest, RestoreNeverMixesInTheLogOfTheFileItReplaces)
{
    addArticles(QStringLiteral("old"), 4);
    const QString older = makeBackup(QString());
    addArticles(QStringLiteral("new"), 3);
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            addArticles(QStringLiteral("late"), 2);
        } catch (...) {
            ::_exit(1);
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFileInfo::exists(data + QStringLiteral("-wal"))) << "the killed writer left its log";

    QString kept;
    ASSERT_TRUE(restore(older, QString(), &kept));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("-wal")));
    const QStringList restored = articleIds(data, datafile::JetPassword);
    EXPECT_EQ(restored.size(), 4);
    EXPECT_TRUE(restored.filter(QStringLiteral("late")).isEmpty());
    // The replaced state, the killed writer's commits included, is in the kept backup.
    const QStringList before = articleIds(kept, datafile::JetPassword);
    EXPECT_EQ(before.size(), 9);
    EXPECT_EQ(before.filter(QStringLiteral("late")).size(), 2);
    EXPECT_EQ(jet::CheckDataFile(QFile::encodeName(data).toStdString(), jet::CheckDepth::Thorough), "");
}

TEST_F(BackupRestoreTest, PasswordProtectedBackupIsRestoredWithItsPasswordAndRekeyed)
{
    addArticles(QStringLiteral("p"), 4);
    const QString protectedBackup = makeBackup(QStringLiteral("备份密码"));
    addArticles(QStringLiteral("q"), 3);
    const QByteArray before = fileBytes(data);

    EXPECT_EQ(CheckRestoreSource(protectedBackup).state, SourceState::NeedsPassword);
    EXPECT_EQ(CheckRestoreSource(protectedBackup, QStringLiteral("wrong")).state, SourceState::WrongPassword);
    EXPECT_EQ(fileBytes(data), before);
    ASSERT_EQ(CheckRestoreSource(protectedBackup, QStringLiteral("备份密码")).state, SourceState::Usable);

    ASSERT_TRUE(restore(protectedBackup, QStringLiteral("备份密码")));
    // The program's own connection opens the restored file: it carries the program's password.
    EXPECT_EQ(articleIds(data, datafile::JetPassword).size(), 4);
    SetFileHeader(data, false);
    EXPECT_THROW(
        {
            jet::Connection c;
            c.Open(datafile::ConnectionString(data, QStringLiteral("备份密码")).toStdString());
        },
        jet::Error);
    SetFileHeader(data, true);
}

TEST_F(BackupRestoreTest, RestoreWritesTheSlotOfThePasswordInForceNotTheBackups)
{
    const QString digest = Global::Lib().MD5(QStringLiteral("pw"));
    struct
    {
        const char* name;
        QString atBackup, atRestore;
    } const cases[] = {
        {"password then, none now", digest, QString()},
        {"none then, password now", QString(), digest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(backup::BackupFolder()).removeRecursively();
        Global::StoredPwdDigest = c.atBackup;
        ASSERT_TRUE(WritePasswordSlot(data, c.atBackup));
        const QString file = makeBackup(QString());
        Global::StoredPwdDigest = c.atRestore;
        ASSERT_TRUE(WritePasswordSlot(data, c.atRestore));
        ASSERT_TRUE(restore(file, QString()));
        EXPECT_EQ(DigestFromSlot(ReadPasswordSlot(data)), c.atRestore);
    }
}

TEST_F(BackupRestoreTest, FilesThatAreNoBackupAreRefusedAndTheDataFileIsUntouched)
{
    addArticles(QStringLiteral("k"), 3);
    const QString good = makeBackup(QString());
    const QByteArray goodBytes = fileBytes(good);
    const QString dir = folder.path() + QStringLiteral("/offered");
    QDir().mkpath(dir);

    // A data file of this engine with only the category table.
    const QString partial = dir + QStringLiteral("/partial.mdb");
    jet::Catalog::Create(datafile::ConnectionString(partial, QString()).toStdString());
    {
        jet::Recordset rs;
        rs.ActiveConnection = datafile::ConnectionString(partial, QString()).toStdString();
        rs.CursorLocation = jet::adUseClient;
        rs.CursorType = jet::adOpenStatic;
        rs.LockType = jet::adLockBatchOptimistic;
        rs.Source = "CREATE TABLE [Board] ([ID] Counter CONSTRAINT [ID] PRIMARY KEY,[Class] Text(50) NULL)";
        rs.Open();
    }
    struct
    {
        const char* name;
        QByteArray bytes; // empty: use the file as made above
        SourceState expected;
    } const cases[] = {
        {"text file", "just some text\n", SourceState::NotADataFile},
        {"random bytes", QByteArray(20000, '\x5a'), SourceState::NotADataFile},
        {"truncated backup", goodBytes.left(goodBytes.size() / 2), SourceState::NotADataFile},
        {"first page only", goodBytes.left(4096), SourceState::NotADataFile},
        {"disguised data file", fileBytes(data), SourceState::NotADataFile},
        {"missing tables", QByteArray(), SourceState::MissingTable},
    };
    const QByteArray before = fileBytes(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString file = partial;
        if (!c.bytes.isEmpty()) {
            file = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".mdb");
            writeFile(file, c.bytes);
        }
        const RestoreSource source = CheckRestoreSource(file);
        EXPECT_EQ(source.state, c.expected) << source.reason.toStdString();
        EXPECT_FALSE(source.reason.isEmpty());
        EXPECT_EQ(fileBytes(data), before);
    }
    // A named pipe is refused at once instead of being read until a writer comes.
    const QString pipe = dir + QStringLiteral("/pipe.mdb");
    ASSERT_TRUE(makeSpecialFile(SpecialFile::Pipe, pipe));
    const RestoreSource source = CheckRestoreSource(pipe);
    EXPECT_EQ(source.state, SourceState::NotADataFile);
    EXPECT_TRUE(source.reason.contains(QStringLiteral("不是普通文件"))) << source.reason.toStdString();
    EXPECT_EQ(fileBytes(data), before);
}

TEST_F(BackupRestoreTest, AFailedBackupLeavesTheDataFileDisguisedAndSaysWhy)
{
    // Every name the backup could take in the next seconds is taken, so the copy fails after the
    // header was switched for it.
    ASSERT_TRUE(backup::EnsureBackupFolder());
    const QDateTime now = backup::Now();
    for (int s = 0; s < 5; ++s)
        writeFile(backupPath(backup::BackupFileName(now.addSecs(s))), "taken");
    QString name, reason;
    EXPECT_FALSE(BackupDatabase(data, datafile::JetPassword, QString(), name, nullptr, &reason));
    EXPECT_EQ(fileBytes(data).mid(datafile::HeaderOffset, 15), DisguisedHeader);
    EXPECT_TRUE(reason.contains(QStringLiteral("备份"))) << reason.toStdString();
    EXPECT_EQ(filesStartingWith(backup::BackupFolder(), QStringLiteral(".jet-")), QStringList());
}

// Makes the leftovers a copy of the program with this process number leaves when it is killed
// while it writes a backup: the copy and its journal.
QStringList makeLeftovers(const QString& folder, int pid)
{
    QStringList made;
    for (const char* suffix : {"", "-journal"}) {
        const QString name =
            folder + QStringLiteral("/.jet-%1-0123456789abcdef.tmp").arg(pid) + QLatin1String(suffix);
        writeFile(name, "partial copy");
        made << name;
    }
    return made;
}

// A child that waits until it is killed; when it can, with the given process number.
pid_t waitingChild(pid_t wanted = 0)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (wanted > 0) {
            QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
            if (!last.open(QIODevice::WriteOnly) || last.write(QByteArray::number(wanted - 1)) < 0)
                return -1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        if (wanted <= 0 || child == wanted || child < 0)
            return child;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return -1;
}

TEST_F(BackupRestoreTest, LeftoversOfAKilledBackupAreRemovedAtTheNextStart)
{
    ASSERT_TRUE(backup::EnsureBackupFolder());
    const QString backups = backup::BackupFolder();
    QStringList gone, kept;

    // The killed copy is gone...
    const pid_t dead = waitingChild();
    ASSERT_GT(dead, 0);
    ::kill(dead, SIGKILL);
    ::waitpid(dead, nullptr, 0);
    gone << makeLeftovers(backups, dead);
    // ...or has ended without its parent having waited for it yet.
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    QThread::msleep(100);
    gone << makeLeftovers(backups, zombie);
    // A copy of the program at work now keeps its own.
    kept << makeLeftovers(backups, int(::getpid()));

    filereplace::RemoveLeftovers(backups); // as the start does
    for (const QString& f : gone)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    ::waitpid(zombie, nullptr, 0);
    for (const QString& f : kept)
        QFile::remove(f);
}

TEST_F(BackupRestoreTest, LeftoversOfAProcessNumberGivenAnewAreRemoved)
{
    // After a restart of the system (or in a fresh container) the killed copy's number may belong
    // to a process that started after the leftovers were written.
    if (::geteuid() != 0)
        GTEST_SKIP() << "choosing the next process number needs root";
    ASSERT_TRUE(backup::EnsureBackupFolder());
    auto number = [](const char* file) {
        QFile f{QString::fromLatin1(file)};
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    };
    const int max = number("/proc/sys/kernel/pid_max");
    int candidate = (number("/proc/sys/kernel/ns_last_pid") + 5000) % (max - 2000) + 1000;
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(candidate)))
        ++candidate;
    const QStringList old = makeLeftovers(backup::BackupFolder(), candidate);
    QThread::msleep(3100);
    const pid_t reused = waitingChild(candidate);
    if (reused != candidate) {
        if (reused > 0) {
            ::kill(reused, SIGKILL);
            ::waitpid(reused, nullptr, 0);
        }
        GTEST_SKIP() << "this system did not give the chosen process number";
    }
    filereplace::RemoveLeftovers(backup::BackupFolder());
    for (const QString& f : old)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    ::kill(reused, SIGKILL);
    ::waitpid(reused, nullptr, 0);
}

// Where an object of a data file starts: its first page in the file (after the program's own
// first 4096 bytes), read through the engine's file layer. Empty when it has none.
struct PageSpot
{
    qint64 offset = -1;
    int size = 0;
};
PageSpot rootPageOf(const QString& file, const char* sqlWhere)
{
    PageSpot spot;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                        jet::detail::offsetVfsName()) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            std::string(
                "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE ") +
            sqlWhere + " ORDER BY name LIMIT 1";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            spot.size = sqlite3_column_int(st, 1);
            spot.offset = 4096 + qint64(sqlite3_column_int(st, 0) - 1) * spot.size;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return spot;
}

TEST_F(BackupRestoreTest, BackupsWithADamagedPageAreRefusedAndTheDataFileIsUntouched)
{
    // Each backup has one page damaged where its rows lie (the end of a page holds its cells):
    // the rows of the three tables may still read, but the first save after a restore would fail.
    addArticles(QStringLiteral("雨天"), 40);
    const QString good = makeBackup(QString());
    ASSERT_EQ(CheckRestoreSource(good).state, SourceState::Usable);
    const QByteArray goodBytes = fileBytes(good);
    struct
    {
        const char* name;
        const char* where; // the object whose first page is damaged; null: the image's first page
    } const cases[] = {
        {"table page", "name='Article'"},
        {"index page", "type='index' AND tbl_name='Article'"},
        {"text index page", "name='jet$fts$Article$Content_data'"},
        {"first page", nullptr},
    };
    const QString dir = folder.path() + QStringLiteral("/offered");
    QDir().mkpath(dir);
    const QByteArray before = fileBytes(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSpot spot = c.where ? rootPageOf(good, c.where) : PageSpot{4096, 4096};
        ASSERT_GT(spot.offset, 0);
        QByteArray bytes = goodBytes;
        constexpr int kDamaged = 200;
        ASSERT_LE(spot.offset + spot.size, bytes.size());
        bytes.replace(spot.offset + spot.size - kDamaged, kDamaged, QByteArray(kDamaged, '\x5a'));
        const QString file = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".mdb");
        writeFile(file, bytes);

        const RestoreSource source = CheckRestoreSource(file);
        EXPECT_NE(source.state, SourceState::Usable);
        EXPECT_FALSE(source.reason.isEmpty());
        // Past the check too (the copy is checked before it replaces anything).
        QString keptName, error;
        EXPECT_FALSE(RestoreDataFile(file, QString(), Global::StoredPwdDigest, keptName, nullptr, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(fileBytes(data), before);
    }
    // The damage that the rows do not show is named as such.
    for (const char* name : {"index page", "text index page"}) {
        const RestoreSource source =
            CheckRestoreSource(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".mdb"));
        EXPECT_EQ(source.state, SourceState::Damaged) << name;
        EXPECT_TRUE(source.reason.startsWith(QStringLiteral("所选文件已损坏，不能用来恢复")))
            << source.reason.toStdString();
    }
}

} // namespace
