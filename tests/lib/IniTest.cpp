// SPDX-License-Identifier: MIT
// INI access: letter case, creation, cut values, line ends, byte-order marks, duplicates and
// read-only files.
#include "LibFixture.h"

#include "support/TempDir.h"

#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class IniTest : public LibTest
{
protected:
    TempDir dir;
    QString ini = dir.file(QStringLiteral("Config.ini"));

    // Opening write-only truncates, so each call replaces the whole file with exactly these bytes.
    void put(const QByteArray& bytes)
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray content()
    {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(IniTest, WriteCreatesFileSectionAndKeyAndMatchesAnyCase)
{
    // A new file gets the section and key as spelled and LF line ends; later lookups match section
    // and key in any case.
    EXPECT_TRUE(
        lib->WriteIni(QStringLiteral("Config"), QStringLiteral("MAX_RECORD"), QStringLiteral("30"), ini));
    EXPECT_EQ(content(), "[Config]\nMAX_RECORD=30\n");
    EXPECT_EQ(lib->ReadIni(QStringLiteral("CONFIG"), QStringLiteral("max_record"), ini),
              QStringLiteral("30"));

    // Writing through other spellings changes the existing line and keeps its spelling MAX_RECORD,
    // while the new key is added after it in the same section.
    EXPECT_TRUE(
        lib->WriteIni(QStringLiteral("config"), QStringLiteral("Max_Record"), QStringLiteral("40"), ini));
    EXPECT_TRUE(
        lib->WriteIni(QStringLiteral("Config"), QStringLiteral("FileSize"), QStringLiteral("10240000"), ini));
    EXPECT_EQ(content(), "[Config]\nMAX_RECORD=40\nFileSize=10240000\n");
}

TEST_F(IniTest, MissingFileOrKeyReadsEmpty)
{
    // A missing file, a key found only in another section, and a missing section all read as an
    // empty string.
    EXPECT_EQ(lib->ReadIni(QStringLiteral("Config"), QStringLiteral("Cut"), ini), QStringLiteral(""));
    put("[Config]\nCut=True\n[Other]\nBgPic=x\n");
    EXPECT_EQ(lib->ReadIni(QStringLiteral("Config"), QStringLiteral("BgPic"), ini), QStringLiteral(""));
    EXPECT_EQ(lib->ReadIni(QStringLiteral("Nothing"), QStringLiteral("Cut"), ini), QStringLiteral(""));
    // A write into a folder that does not exist fails, and nothing appears.
    EXPECT_FALSE(lib->WriteIni(QStringLiteral("Config"), QStringLiteral("Cut"), QStringLiteral("True"),
                               dir.file(QStringLiteral("no/such/folder/Config.ini"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("no/such/folder/Config.ini"))));
}

TEST_F(IniTest, ReadsTheLayoutsFoundInRealFiles)
{
    // Only the first section named Config, in any case, is searched: later duplicates such as
    // [CONFIG] are ignored even when the key is only there. Names and values are trimmed, but
    // quotes keep the spaces inside them and are removed.
    const struct
    {
        const char* name;
        QByteArray file;
        QString value;
    } cases[] = {
        {"CRLF", "[Config]\r\nCut=True\r\n", QStringLiteral("True")},
        {"byte-order mark", "\xEF\xBB\xBF[Config]\nCut=True\n", QStringLiteral("True")},
        {"first of duplicate sections", "[Config]\nCut=1\n[Other]\nCut=2\n[CONFIG]\nCut=3\n",
         QStringLiteral("1")},
        {"key only in a later duplicate", "[Config]\nA=1\n[Config]\nCut=2\n", QStringLiteral("")},
        {"spaces around names and value", "[ Config ]\n  cut  =  a b  \n", QStringLiteral("a b")},
        {"quoted value", "[Config]\nCut=\"  x  \"\n", QStringLiteral("  x  ")},
        {"empty value", "[Config]\nCut=\n", QStringLiteral("")},
        {"no final line end", "[Config]\nCut=True", QStringLiteral("True")},
        {"UTF-8 value", "[Config]\nCut=\xE4\xB8\xAD\xE6\x96\x87\n", u"中文"_qs},
    };
    for (const auto& c : cases) {
        put(c.file);
        EXPECT_EQ(lib->ReadIni(QStringLiteral("Config"), QStringLiteral("Cut"), ini), c.value) << c.name;
    }
}

TEST_F(IniTest, LongValuesAreCutWithoutSplittingCharacters)
{
    // Reads return at most 255 bytes of UTF-8, cut before a character that would not fit whole; at
    // 3 bytes per 中, "a" plus 85 of them would be 256 bytes, so only 84 remain.
    const QString cjk = u"中"_qs.repeated(100); // 300 bytes
    const struct
    {
        QString stored, read;
    } cases[] = {
        {QString(300, u'x'), QString(255, u'x')},
        {QString(255, u'x'), QString(255, u'x')},
        {cjk, cjk.left(85)}, // exactly 255 bytes
        {QStringLiteral("a") + cjk,
         QStringLiteral("a") + cjk.left(84)}, // 253 bytes: the next character would not fit
        {QStringLiteral("ab") + cjk, QStringLiteral("ab") + cjk.left(84)}, // 254 bytes
    };
    // Each case overwrites the same key, so every read sees only the value just written.
    for (const auto& c : cases) {
        ASSERT_TRUE(lib->WriteIni(QStringLiteral("Config"), QStringLiteral("BgPic"), c.stored, ini));
        EXPECT_EQ(lib->ReadIni(QStringLiteral("Config"), QStringLiteral("BgPic"), ini), c.read)
            << c.stored.size();
    }
}

TEST_F(IniTest, WriteKeepsOtherLinesAndLineEndStyle)
{
    // A write changes only the lines it needs: a new key goes after the section's last key, before
    // its blank line, and the comment, CRLF ends and byte-order mark are kept.
    const struct
    {
        const char* name;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        {"new key at the end of its section, CRLF and mark kept",
         "\xEF\xBB\xBF; note\r\n[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n", "a", "new", "3",
         "\xEF\xBB\xBF; note\r\n[A]\r\nk=1\r\nnew=3\r\n\r\n[B]\r\nx=2\r\n"},
        {"value replaced in place, key spelling kept", "[A]\nK = 1\nz=9\n", "A", "k", "2", "[A]\nK=2\nz=9\n"},
        {"new section after a last line without line end", "[A]\nk=1", "B", "x", "2", "[A]\nk=1\n[B]\nx=2\n"},
        {"first of duplicate sections", "[A]\nk=1\n[A]\nk=5\n", "A", "k", "2", "[A]\nk=2\n[A]\nk=5\n"},
        {"line break in a value stays on its line", "[A]\n", "A", "k", "1\n[B]\r\nx=2",
         "[A]\nk=1 [B]  x=2\n"},
    };
    // Sections match in any case, so "a" finds [A]; a replaced line loses its spaces around "=",
    // giving K=2; a missing last line end is added before a new section; each CR or LF inside a
    // value becomes a space, so "\r\n" turns into two.
    for (const auto& c : cases) {
        put(c.before);
        EXPECT_TRUE(lib->WriteIni(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                  QString::fromUtf8(c.value), ini));
        EXPECT_EQ(content(), c.after) << c.name;
    }
}

TEST_F(IniTest, ReadOnlyFileIsReadButNotChanged)
{
    put("[Config]\nCut=True\n");
    // Only read bits remain, so the write must fail while reads still work and the bytes stay as
    // they were.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadUser);
    EXPECT_FALSE(
        lib->WriteIni(QStringLiteral("Config"), QStringLiteral("Cut"), QStringLiteral("False"), ini));
    EXPECT_EQ(lib->ReadIni(QStringLiteral("Config"), QStringLiteral("Cut"), ini), QStringLiteral("True"));
    EXPECT_EQ(content(), "[Config]\nCut=True\n");
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
}

// While the process may write no more than a few bytes per file, every write runs out of room
// the way it does on a full disk.
class FileSizeLimit
{
public:
    // Lowers only the soft limit on file size, keeping the hard one so the destructor can raise it
    // back. Past the limit the kernel sends SIGXFSZ, which by default ends the process; ignoring
    // it makes the write fail with EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(IniTest, WriteThatRunsOutOfRoomFailsAndKeepsTheOldFile)
{
    const QByteArray before =
        "[Config]\nBgPic=/a.jpg\nGridLines=True\nTypeTree=True\nMAX_RECORD=30\nFileSize=1\n";
    put(before);
    const QString long_ = QString(200, u'x');
    // With room for nothing, for 20 bytes, or for exactly the old file's size, the new content,
    // 194 bytes longer since 200 x replace "/a.jpg", still cannot fit, so each write must fail.
    for (const rlim_t room : {rlim_t(0), rlim_t(20), rlim_t(before.size())}) {
        {
            // The limit is in force only inside this block, so reading the file back and the final
            // write are not limited.
            FileSizeLimit limit(room);
            EXPECT_FALSE(lib->WriteIni(QStringLiteral("Config"), QStringLiteral("BgPic"), long_, ini))
                << room;
        }
        EXPECT_EQ(content(), before) << room;
    }
    // Nothing half-written is left beside the file either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Config.ini")});
    // With the limit lifted, the same value is written and read back whole, being under the
    // 255-byte cut.
    EXPECT_TRUE(lib->WriteIni(QStringLiteral("Config"), QStringLiteral("BgPic"), long_, ini));
    EXPECT_EQ(lib->ReadIni(QStringLiteral("Config"), QStringLiteral("BgPic"), ini), long_);
}

TEST_F(IniTest, TemporaryFilesOfEndedWritersAreRemoved)
{
    // A pid above the system's limit belongs to no process.
    const QString dead = dir.file(QStringLiteral(".ini-2147483646-1f.tmp"));
    // A file named with this process's own pid must stay, as must one whose name does not have the
    // pid form.
    const QString alive = dir.file(QStringLiteral(".ini-%1-2e.tmp").arg(::getpid()));
    const QString other = dir.file(QStringLiteral(".ini-notes.tmp"));
    for (const QString& f : {dead, alive, other}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Removal goes by the pid in the name: of the three files, only the one whose pid belongs to
    // no running process is deleted.
    profile::RemoveAbandonedTempFiles(dir.path());
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(alive));
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(IniTest, DoubledBackslashesInTheFileNameAreCollapsed)
{
    // On this platform "\" is an ordinary name character; a doubled one still means one.
    const QString single = dir.file(QStringLiteral("a\\b.ini"));
    EXPECT_TRUE(lib->WriteIni(QStringLiteral("Config"), QStringLiteral("Cut"), QStringLiteral("True"),
                              dir.file(QStringLiteral("a\\\\b.ini"))));
    EXPECT_TRUE(QFile::exists(single));
    EXPECT_EQ(
        lib->ReadIni(QStringLiteral("Config"), QStringLiteral("Cut"), dir.file(QStringLiteral("a\\\\b.ini"))),
        QStringLiteral("True"));
}

} // namespace
