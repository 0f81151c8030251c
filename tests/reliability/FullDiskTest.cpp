// SPDX-License-Identifier: MIT
// A disk that fills up while the program writes: on a small tmpfs of its own (so it needs root),
// articles are saved and settings written until the room runs out. Nothing reported done may be
// lost, nothing that failed may be reported done, and once room is made again both work on.
#include "DataFolder.h"
#include "SmallDisk.h"
#include "articles/ArticleRecord.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "config/Config.h"
#include "lib/ScrivletLib.h"
#include "platform/jet/Integrity.h"
#include "store/Backup.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Restore.h"
#include "store/StoreEvents.h"
#include "usecases/ArticleUseCases.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace {

QString articleId(int n)
{
    return QStringLiteral("20261212%1").arg(n, 8, 10, QLatin1Char('0'));
}

// Saves through the program's routine; an engine failure counts as not saved.
bool save(int n, const QString& board)
{
    try {
        return SaveArticle(articleId(n), board, QString(), QStringLiteral("标题%1").arg(n),
                           QStringLiteral("作者"), QString(), QString(), QString(6000 + n, QChar(u'满')),
                           nullptr, true);
    } catch (const std::exception&) {
        return false;
    }
}

std::map<QString, QString> storedTitles()
{
    std::map<QString, QString> titles;
    DataAccess access;
    auto rs = access.Read(QStringLiteral("Select * FROM [Article]"));
    for (; !rs->Eof(); rs->MoveNext())
        titles[FieldText(*rs, "ID")] = FieldText(*rs, "Title");
    return titles;
}

} // namespace

TEST(FullDisk, NothingReportedDoneIsLostAndNoFailureIsReportedDone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    DataFolder folder;
    SmallDisk disk(folder.path(), "600k");
    if (!disk.mounted())
        GTEST_SKIP() << "this system refuses to mount a tmpfs here";
    folder.createDataFile();
    _Scrivlet& lib = Global::Lib();
    const QString ini = config::ConfigPath(Global::AppPath());
    std::map<QString, QString> settings;
    for (const char* key : {"BgPic", "GridLines", "TypeTree", "MAX_RECORD", "FileSize"}) {
        ASSERT_TRUE(lib.WriteIni(QStringLiteral("Config"), QLatin1String(key), QStringLiteral("start"), ini));
        settings[QLatin1String(key)] = QStringLiteral("start");
    }
    ASSERT_TRUE(NewBoard(QStringLiteral("满盘"), {}));

    std::map<QString, QString> saved;
    int failedSaves = 0, failedSettings = 0;
    for (int n = 0; n < 400 && failedSaves < 5; ++n) {
        if (save(n, QStringLiteral("满盘")))
            saved[articleId(n)] = QStringLiteral("标题%1").arg(n);
        else
            ++failedSaves;
        // A setting that grows with every round: on a full disk its write must fail whole.
        const QString key = n % 2 ? QStringLiteral("BgPic") : QStringLiteral("FileSize");
        const QString value = QString(100 + n % 150, QLatin1Char('a' + n % 26));
        if (lib.WriteIni(QStringLiteral("Config"), key, value, ini))
            settings[key] = value;
        else
            ++failedSettings;
        for (const auto& [k, v] : settings)
            ASSERT_EQ(lib.ReadIni(QStringLiteral("Config"), k, ini), v)
                << "after round " << n << ", key " << k.toStdString();
    }
    ASSERT_GT(failedSaves, 0) << "the disk never filled up";
    EXPECT_GT(saved.size(), 0u);
    std::printf("%zu articles saved, %d saves and %d setting writes refused on the full disk\n", saved.size(),
                failedSaves, failedSettings);

    // Every save reported done is there, and nothing else.
    EXPECT_EQ(storedTitles(), saved);
    EXPECT_EQ(
        jet::CheckDataFile(QFile::encodeName(folder.dataFile()).toStdString(), jet::CheckDepth::Thorough),
        "");
    {
        DataAccess access;
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Class='满盘'"));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(FieldInt(*rs, "Num"), qint64(saved.size()));
    }
    EXPECT_EQ(folder.bytes(datafile::HeaderOffset, datafile::HeaderLength),
              QByteArray("Tavix Jet Dat\0\0", 15));

    // Filled to the last byte, a setting write and a save both fail, and change nothing.
    const QString filler = folder.file(QStringLiteral("filler"));
    SmallDisk::fillUp(filler);
    const QByteArray iniBefore = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(lib.WriteIni(QStringLiteral("Config"), QStringLiteral("BgPic"), QString(300, u'z'), ini));
    EXPECT_FALSE(save(2000, QStringLiteral("满盘")));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), iniBefore);
    }
    EXPECT_EQ(storedTitles(), saved);

    // With room again, both go on.
    QFile::remove(filler);
    ASSERT_TRUE(disk.grow("4m"));
    ASSERT_TRUE(DeleteArticle(saved.begin()->first, nullptr, nullptr));
    EXPECT_TRUE(save(1000, QStringLiteral("满盘")));
    EXPECT_TRUE(lib.WriteIni(QStringLiteral("Config"), QStringLiteral("Cut"), QStringLiteral("True"), ini));
}

TEST(FullDisk, BackupAndRestoreSayWhyInChineseAndLeaveTheDataFileAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    DataFolder folder;
    SmallDisk disk(folder.path(), "8m");
    if (!disk.mounted())
        GTEST_SKIP() << "this system refuses to mount a tmpfs here";
    folder.createDataFile();
    ASSERT_TRUE(NewBoard(QStringLiteral("满盘"), {}));
    for (int n = 0; n < 20; ++n)
        ASSERT_TRUE(save(n, QStringLiteral("满盘")));
    // A backup made while there is room, to restore from below.
    ASSERT_TRUE(backup::EnsureBackupFolder());
    QString made, reason;
    ASSERT_TRUE(BackupDatabase(folder.dataFile(), datafile::JetPassword, QString(), made, nullptr, &reason))
        << reason.toStdString();
    const QString backupFile = backup::BackupFolder() + QLatin1Char('/') + made;

    // Filled to the last byte.
    const QString filler = folder.file(QStringLiteral("filler"));
    SmallDisk::fillUp(filler);
    const QByteArray before = [&] {
        QFile f(folder.dataFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto readable = [](const QString& text) {
        // UTF-8 read as Latin-1 shows as "å" and "æ" followed by other Latin-1 letters.
        return !text.contains(QChar(0xE5)) && !text.contains(QChar(0xE6)) && !text.contains(QChar(0xE8));
    };

    // The backup fails with its reason, and the data file is disguised again at once.
    QThread::sleep(1); // a free backup name
    EXPECT_FALSE(BackupDatabase(folder.dataFile(), datafile::JetPassword, QString(), made, nullptr, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("磁盘空间不足"))) << reason.toStdString();
    EXPECT_EQ(folder.bytes(datafile::HeaderOffset, datafile::HeaderLength),
              QByteArray("Tavix Jet Dat\0\0", 15));

    // The restore fails with a Chinese reason, and the data file keeps every byte.
    QString kept, error;
    EXPECT_FALSE(RestoreDataFile(backupFile, QString(), QString(), kept, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(readable(error)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("失败")) || error.contains(QStringLiteral("无法")))
        << error.toStdString();
    {
        QFile f(folder.dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    QFile::remove(filler);
}

TEST(FullDisk, ASaveThatCannotBeStoredLeavesTheTreeCountsAsTheyWere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    DataFolder folder;
    SmallDisk disk(folder.path(), "600k");
    if (!disk.mounted())
        GTEST_SKIP() << "this system refuses to mount a tmpfs here";
    folder.createDataFile();
    QTreeWidget tree;
    LoadTree(&tree, nullptr, QStringLiteral("Scrivora"));
    ASSERT_TRUE(NewBoard(QStringLiteral("满盘"), {&tree, nullptr, nullptr}));
    ASSERT_TRUE(NewClass(QStringLiteral("1"), QStringLiteral("子类"), {&tree, nullptr, nullptr}));
    auto captions = [&] {
        QStringList texts;
        for (QTreeWidgetItem* node : nodes::All(&tree))
            texts << node->text(0);
        return texts;
    };
    auto saveInto = [&](int n) {
        try {
            return SaveArticle(articleId(n), QStringLiteral("满盘"), QStringLiteral("子类"),
                               QStringLiteral("标题%1").arg(n), {}, {}, {}, QString(20000, QChar(u'满')),
                               &tree, true);
        } catch (const std::exception&) {
            return false;
        }
    };
    ASSERT_TRUE(saveInto(1));
    const QStringList stored = {QStringLiteral("Scrivora"), QStringLiteral("满盘[1]"),
                                QStringLiteral("子类[1]")};
    ASSERT_EQ(captions(), stored);

    // The disk filled to the last byte: the save fails as it commits, and the tree shows what the
    // file holds.
    SmallDisk::fillUp(folder.file(QStringLiteral("filler")));
    EXPECT_FALSE(saveInto(2));
    EXPECT_EQ(captions(), stored);
    EXPECT_EQ(storedTitles().size(), 1u);

    // With room again the next save shows its counts.
    QFile::remove(folder.file(QStringLiteral("filler")));
    ASSERT_TRUE(saveInto(3));
    EXPECT_EQ(captions(), QStringList({QStringLiteral("Scrivora"), QStringLiteral("满盘[2]"),
                                       QStringLiteral("子类[2]")}));
}

// The window's tree follows the counts through the event sent after each commit: a save whose
// commit fails on a full disk sends none, so the captions keep what the file holds.
TEST(FullDisk, AFailedCommitSendsNoEventAndTheWindowsCaptionsStayAsStored)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    DataFolder folder;
    SmallDisk disk(folder.path(), "600k");
    if (!disk.mounted())
        GTEST_SKIP() << "this system refuses to mount a tmpfs here";
    folder.createDataFile();
    CategoryPane pane;
    pane.loadTree(QStringLiteral("Scrivora"));
    ASSERT_TRUE(NewBoard(QStringLiteral("满盘"), pane.views()));
    ASSERT_TRUE(NewClass(QStringLiteral("1"), QStringLiteral("子类"), pane.views()));
    auto captions = [&] {
        QStringList texts;
        for (QTreeWidgetItem* node : nodes::All(pane.views().tree))
            texts << node->text(0);
        return texts;
    };
    auto saveInto = [&](int n) {
        articles::ArticleDraft draft;
        draft.id = articleId(n);
        draft.category = QStringLiteral("满盘");
        draft.subCategory = QStringLiteral("子类");
        draft.title = QStringLiteral("标题%1").arg(n);
        draft.content = QString(20000, QChar(u'满'));
        return articles::save(draft, articles::SaveMode::Add);
    };
    ASSERT_TRUE(saveInto(1));
    const QStringList stored = {QStringLiteral("Scrivora"), QStringLiteral("满盘[1]"),
                                QStringLiteral("子类[1]")};
    ASSERT_EQ(captions(), stored);

    SmallDisk::fillUp(folder.file(QStringLiteral("filler")));
    Global::DataChanged = false;
    QSignalSpy changes(&StoreEvents::instance(), &StoreEvents::dataChanged);
    QSignalSpy rows(&StoreEvents::instance(), &StoreEvents::categoryRowsChanged);
    EXPECT_ANY_THROW(saveInto(2));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(rows.size(), 0);
    EXPECT_FALSE(Global::DataChanged);
    EXPECT_EQ(captions(), stored);
    EXPECT_EQ(storedTitles().size(), 1u);

    // With room again the next save is announced and shown.
    QFile::remove(folder.file(QStringLiteral("filler")));
    ASSERT_TRUE(saveInto(3));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(Global::DataChanged);
    EXPECT_EQ(captions(), QStringList({QStringLiteral("Scrivora"), QStringLiteral("满盘[2]"),
                                       QStringLiteral("子类[2]")}));
}
