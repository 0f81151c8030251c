// SPDX-License-Identifier: MIT
// Text clean-up, digests, identifiers and path splitting.
#include "LibFixture.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

namespace {

TEST_F(LibTest, ChkStrTrimsSpacesAndRemovesApostrophes)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"     ", ""},
        {"  it's Tom's  ", "its Toms"},
        {"''", ""},
        {"\tkeep tab\t ", "\tkeep tab\t"}, // only spaces are trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->ChkStr(c.in), c.out) << c.in.toStdString();
}

TEST_F(LibTest, ChkContentReplacesInFixedOrder)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"one<BR>two", "one\r\ntwo"},
        {"one<Br>two", "one<Br>two"}, // mixed case stays
        {"<P>a</P><p>b</p>c<br>", "\r\na\r\n\r\nb\r\nc\r\n"},
        {"<p class=x>a", "<p class=x>a"},
        {"a&nbsp;b &quot;q&quot; &lt;t&gt;", "a b \"q\" <t>"},
        {"&amp;lt;", "<"},        // decoded twice: "&amp;" comes before "&lt;"
        {"&amp;nbsp;", "&nbsp;"}, // but after "&nbsp;"
        {"&amp;amp;", "&amp;"},   // one pass per step
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->ChkContent(c.in), c.out) << c.in.toStdString();
}

TEST_F(LibTest, Md5MatchesRfc1321Suite)
{
    const struct
    {
        QString in;
        QString digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        lib->setFormat(32);
        EXPECT_EQ(lib->MD5(c.in), c.digest) << c.in.toStdString();
        lib->setFormat(16);
        EXPECT_EQ(lib->MD5(c.in), c.digest.mid(8, 16)) << c.in.toStdString();
    }
}

TEST_F(LibTest, Md5UsesTheLowByteOfEachCodeUnit)
{
    // "中文" is U+4E2D U+6587: the bytes 2D 87.
    EXPECT_EQ(lib->MD5(u"中文"_qs), "eeff7ad1ae620adc859df95b565cd590");
    EXPECT_EQ(lib->MD5(u"中文"_qs), lib->MD5(QString(QChar(0x2D)) + QChar(0x87)));
    // A character outside the basic plane is two code units: D840 DC00 give 40 00.
    EXPECT_EQ(lib->MD5(u"\U00020000"_qs), "18ba379108cd7ccc2fa0fd754ad45a25");

    const QString big = QString(u"Scrivora 文章 "_qs).repeated(1048576 / 12 + 1).left(1048576);
    EXPECT_EQ(lib->MD5(big), "7cb740f592e5c36368914878811dda96");
}

TEST_F(LibTest, Md5FormatSelectsLength)
{
    // 0, the initial value, means 32 and is replaced by 32 on first use.
    EXPECT_EQ(lib->MD5("abc").size(), 32);
    lib->setFormat(16);
    EXPECT_EQ(lib->MD5("abc"), "3cd24fb0d6963f7d");
    lib->setFormat(0);
    EXPECT_EQ(lib->MD5("abc").size(), 32);
    for (qint32 other : {8, 64, -1}) {
        lib->setFormat(other);
        EXPECT_EQ(lib->MD5("abc"), "") << other;
    }
}

TEST_F(LibTest, GetIDToStrLooksUpNamesInTheCategoryList)
{
    const QString list = u"新闻[1]*科技[2]*"_qs;
    const struct
    {
        QString list;
        qint16 id;
        QString name;
    } cases[] = {
        {list, 2, u"科技"_qs},
        {list, 1, u"新闻"_qs},
        {list, 3, u"不分类别"_qs},
        {"", 1, ""},
        {"a[1]", 1, ""},                  // no "*": nothing is visited
        {"a[1]*b[2]", 2, u"不分类别"_qs}, // the piece after the last "*" is never visited
        {"a[1]*b[x]*", 1, "a"},           // stops before the malformed piece
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->GetIDToStr(c.list, c.id), c.name) << c.list.toStdString() << " " << c.id;
}

TEST_F(LibTest, GetIDToStrRaisesTypeMismatchForMalformedPiece)
{
    for (const QString list : {"a[x]*", "a[]*", "no brackets*", "a[1]*b]2[*"})
        EXPECT_THROW(lib->GetIDToStr(list, 2), ScrivletTypeMismatch) << list.toStdString();
}

TEST_F(LibTest, RanIdIsTimestampAndTwoDigits)
{
    static const QDateTime fixed(QDate(2026, 3, 4), QTime(5, 6, 7));
    ScrivletSetClock([]() -> qint64 { return fixed.toMSecsSinceEpoch(); });
    for (int i = 0; i < 200; ++i) {
        const QString id = lib->RanID();
        ASSERT_EQ(id.size(), 16);
        EXPECT_TRUE(id.startsWith("20260304050607")) << id.toStdString();
        bool ok = false;
        const int tail = id.right(2).toInt(&ok);
        EXPECT_TRUE(ok && tail >= 10 && tail <= 99) << id.toStdString();
    }
    // Without a client clock the system clock is back.
    ScrivletSetClock(nullptr);
    EXPECT_FALSE(lib->RanID().startsWith("20260304050607"));
}

TEST_F(LibTest, PathSplittersAcceptBothSeparators)
{
    const struct
    {
        QString path, name, folder, ext;
    } cases[] = {
        {"C:\\Docs\\note.txt", "note.txt", "C:\\Docs\\", ".txt"},
        {"/home/u/file.tar.gz", "file.tar.gz", "/home/u/", ".gz"},
        {"/home/u\\mixed.pdf", "mixed.pdf", "/home/u\\", ".pdf"},
        {"bare.txt", "", "", ".txt"},
        {"/home/u/.cache/notes", "notes", "/home/u/.cache/", ""}, // a dot in a folder is no extension
        {"/home/u/dir/", "", "/home/u/dir/", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lib->GetFileName(c.path), c.name) << c.path.toStdString();
        EXPECT_EQ(lib->GetFilePath(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(lib->GetFileExt(c.path), c.ext) << c.path.toStdString();
    }
}

TEST_F(LibTest, GetPathNameUpperCasesAndDropsPageExtensions)
{
    const struct
    {
        QString path, folder, file;
    } cases[] = {
        {"C:\\Docs\\page.mht", "C:\\DOCS\\", "PAGE"},
        {"/home/u/Report.htm", "/HOME/U/", "REPORT"},
        {"/tmp/a.htm.mht", "/TMP/", "A"},
        {"/tmp/x.html", "/TMP/", "XL"}, // every ".HTM" goes, wherever it stands
        {"/tmp/b.pdf", "/TMP/", "B.PDF"},
        {"no-separator.htm", "keep", "keep"},
    };
    for (const auto& c : cases) {
        QString folder = "keep", file = "keep";
        lib->GetPathName(c.path, folder, file);
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(file, c.file) << c.path.toStdString();
    }
}

TEST_F(LibTest, GetTmpPathEndsWithSeparator)
{
    TempDir dir;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toUtf8());
    EXPECT_EQ(lib->GetTmpPath(), QDir(dir.path()).canonicalPath() + "/");
    qputenv("TMPDIR", saved);
}

TEST_F(LibTest, FileAndDirectoryTests)
{
    TempDir dir;
    QFile(dir.file("plain.txt")).open(QIODevice::WriteOnly);
    QFile(dir.file(".hidden")).open(QIODevice::WriteOnly);
    const struct
    {
        QString name;
        bool file, directory;
    } cases[] = {
        {dir.file("plain.txt"), true, true}, // a file answers as a folder too
        {dir.path(), false, true},           {dir.file(".hidden"), false, false},
        {dir.file("missing"), false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lib->FileExists(c.name), c.file) << c.name.toStdString();
        EXPECT_EQ(lib->DirectoryExists(c.name), c.directory) << c.name.toStdString();
    }
}

} // namespace
