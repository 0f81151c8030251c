// SPDX-License-Identifier: MIT
// Reasons given in English by the engine, SQLite or the system reach the user in Chinese; the
// words as given stay in the log.
#include "StoreFixture.h"

#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/ReasonText.h"
#include "store/Restore.h"
#include "store/WorkProgress.h"

#include <QDir>
#include <QRegularExpression>

using namespace storetest;

namespace {

// Any run of three or more ASCII letters counts as English, so a reason that repeats a file name
// such as "text.mdb" would count as English too.
bool readsAsEnglish(const QString& text)
{
    // Static, so the pattern is compiled only once.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    return text.contains(word);
}

TEST(ReasonText, KnownReasonsOfTheEngineAndTheSystemBecomeChinese)
{
    const struct
    {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"The data file is damaged or not of this engine: file is not a database (reading the catalog)",
         "这不是本程序的数据文件。"},
        {"The data file is damaged or not of this engine: database disk image is malformed (step)",
         "文件已损坏。"},
        {"The database password for '/x/a.mdb' is not correct.", "数据库密码不正确，无法打开这个文件。"},
        {"database or disk is full (commit)", "磁盘空间已满。"},
        {"attempt to write a readonly database (insert)", "文件是只读的，不能写入。"},
        {"database is locked (begin)", "文件正被其他程序使用，请稍后再试。"},
        {"'/x/a.mdb' is truncated: part of the database is missing.", "文件不完整，可能在复制时被截断。"},
        {"'/x/a.mdb' does not carry the \"Standard Jet DB\" signature; it can not be opened.",
         "文件缺少数据库文件头，不是本程序的数据文件。"},
        {"No space left on device", "磁盘空间已满。"},
        // Our own words stay; the system's words after them are put into Chinese.
        {"无法读取 /x/a.mdb：Permission denied", "无法读取 /x/a.mdb：没有访问这个文件的权限。"},
        {"复制失败 /x/b.tmp：No space left on device", "复制失败 /x/b.tmp：磁盘空间已满。"},
        {"备份文件的密码不正确。", "备份文件的密码不正确。"},
        // Anything else: a general sentence, never the English.
        {"Something nobody expected", "发生了意外的错误（详细原因已记入日志）。"},
    };
    // Each raw reason must map to exactly the expected text.
    for (const auto& c : cases)
        EXPECT_EQ(reasons::ForUser(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
}

class RestoreRefusalTest : public StoreTest
{
};

TEST_F(RestoreRefusalTest, FilesRefusedForRestoreAreExplainedInChinese)
{
    // Three articles, so the backup has content.
    addArticles(QStringLiteral("r"), 3);
    ASSERT_TRUE(backup::EnsureBackupFolder());
    QString name;
    WorkProgress progress;
    // Backs up the data file; name receives the backup's file name.
    ASSERT_TRUE(BackupDatabase(data, datafile::JetPassword, QString(), name, &progress));
    // A real backup file, from which the truncated and first-page cases are cut.
    const QByteArray good = fileBytes(backup::BackupFolder() + QLatin1Char('/') + name);

    // Plain text, a filled block, half of a backup, its first 4096 bytes, and the live data file
    // itself.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", "just some text\n"},
        {"random", QByteArray(20000, '\x5a')},
        {"truncated", good.left(good.size() / 2)},
        {"first-page", good.left(4096)},
        {"disguised", fileBytes(data)},
    };
    const QString dir = folder.path() + QStringLiteral("/offered");
    QDir().mkpath(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".mdb");
        writeFile(file, c.bytes);
        // Each offered file is checked as a restore source.
        const RestoreSource source = CheckRestoreSource(file);
        // None may be usable, and each must give a reason in Chinese.
        EXPECT_NE(source.state, SourceState::Usable);
        EXPECT_FALSE(source.reason.isEmpty());
        EXPECT_FALSE(readsAsEnglish(source.reason)) << source.reason.toStdString();
    }
}

} // namespace
