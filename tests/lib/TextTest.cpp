// SPDX-License-Identifier: MIT
// Text clean-up, digests, identifiers and path splitting.
#include "LibFixture.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

namespace {

// Only spaces are trimmed at the ends, while apostrophes are removed anywhere: "  it's Tom's  "
// loses both apostrophes and the outer spaces, giving "its Toms", and "''" ends empty.
TEST_F(LibTest, ChkStrTrimsSpacesAndRemovesApostrophes)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("     "), QStringLiteral("")},
        {QStringLiteral("  it's Tom's  "), QStringLiteral("its Toms")},
        {QStringLiteral("''"), QStringLiteral("")},
        {QStringLiteral("\tkeep tab\t "), QStringLiteral("\tkeep tab\t")}, // only spaces are trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->ChkStr(c.in), c.out) << c.in.toStdString();
}

// Replacements run one after another, each once over the whole text, so their order decides the
// result. Only the exact spellings of the tags turn into line breaks, so "<Br>" and "<p class=x>"
// stay. "&amp;lt;" becomes "&lt;" and then "<", while "&amp;nbsp;" stays "&nbsp;" because the
// &nbsp; step has already run.
TEST_F(LibTest, ChkContentReplacesInFixedOrder)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {QStringLiteral("one<BR>two"), QStringLiteral("one\r\ntwo")},
        {QStringLiteral("one<Br>two"), QStringLiteral("one<Br>two")}, // mixed case stays
        {QStringLiteral("<P>a</P><p>b</p>c<br>"), QStringLiteral("\r\na\r\n\r\nb\r\nc\r\n")},
        {QStringLiteral("<p class=x>a"), QStringLiteral("<p class=x>a")},
        {QStringLiteral("a&nbsp;b &quot;q&quot; &lt;t&gt;"), QStringLiteral("a b \"q\" <t>")},
        {QStringLiteral("&amp;lt;"), QStringLiteral("<")}, // decoded twice: "&amp;" comes before "&lt;"
        {QStringLiteral("&amp;nbsp;"), QStringLiteral("&nbsp;")}, // but after "&nbsp;"
        {QStringLiteral("&amp;amp;"), QStringLiteral("&amp;")},   // one pass per step
        {QStringLiteral(""), QStringLiteral("")},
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
        {QStringLiteral(""), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")},
        {QStringLiteral("a"), QStringLiteral("0cc175b9c0f1b6a831c399e269772661")},
        {QStringLiteral("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72")},
        {QStringLiteral("message digest"), QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("c3fcd3d76192e4007dfb496cca67e13b")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
         QStringLiteral("d174ab98d277d9f5a5611c2c9f419d9f")},
        {QStringLiteral("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
         QStringLiteral("57edf4a22be3c955ac49da2e2107b67a")},
    };
    for (const auto& c : cases) {
        // The format is state of the library object and stays until set again, so each call sets
        // it first.
        lib->setFormat(32);
        EXPECT_EQ(lib->MD5(c.in), c.digest) << c.in.toStdString();
        lib->setFormat(16);
        // The 16-character form is the middle of the 32-character digest, characters 8 to 23: for
        // "abc", 900150983cd24fb0d6963f7d28e17f72 gives 3cd24fb0d6963f7d.
        EXPECT_EQ(lib->MD5(c.in), c.digest.mid(8, 16)) << c.in.toStdString();
    }
}

// Each UTF-16 code unit contributes only its low byte to the digest, so characters that differ
// only in their high bytes collide.
TEST_F(LibTest, Md5UsesTheLowByteOfEachCodeUnit)
{
    // "中文" is U+4E2D U+6587: the bytes 2D 87.
    EXPECT_EQ(lib->MD5(u"中文"_qs), QStringLiteral("eeff7ad1ae620adc859df95b565cd590"));
    // Shows the collision directly: the two characters digest like the two single bytes 2D and 87.
    EXPECT_EQ(lib->MD5(u"中文"_qs), lib->MD5(QString(QChar(0x2D)) + QChar(0x87)));
    // A character outside the basic plane is two code units: D840 DC00 give 40 00.
    EXPECT_EQ(lib->MD5(u"\U00020000"_qs), QStringLiteral("18ba379108cd7ccc2fa0fd754ad45a25"));

    // "Scrivora 文章 " is 12 code units; 1048576 / 12 + 1 = 87382 copies are cut to exactly 1048576,
    // so the input spans many 64-byte blocks.
    const QString big = QString(u"Scrivora 文章 "_qs).repeated(1048576 / 12 + 1).left(1048576);
    EXPECT_EQ(lib->MD5(big), QStringLiteral("7cb740f592e5c36368914878811dda96"));
}

TEST_F(LibTest, Md5FormatSelectsLength)
{
    // 0, the initial value, means 32 and is replaced by 32 on first use.
    EXPECT_EQ(lib->MD5(QStringLiteral("abc")).size(), 32);
    lib->setFormat(16);
    EXPECT_EQ(lib->MD5(QStringLiteral("abc")), QStringLiteral("3cd24fb0d6963f7d"));
    lib->setFormat(0);
    EXPECT_EQ(lib->MD5(QStringLiteral("abc")).size(), 32);
    // Any format other than 0, 16 or 32 makes MD5 answer the empty string.
    for (qint32 other : {8, 64, -1}) {
        lib->setFormat(other);
        EXPECT_EQ(lib->MD5(QStringLiteral("abc")), QStringLiteral("")) << other;
    }
}

// The list holds "name[id]" pieces, each closed by "*". The name of the first matching piece is
// returned; a well-formed list without the id gives "不分类别", while an empty list or one without any
// "*" gives the empty string. The search stops at the match, so a malformed piece after it is
// never parsed.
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
        {QStringLiteral(""), 1, QStringLiteral("")},
        {QStringLiteral("a[1]"), 1, QStringLiteral("")},  // no "*": nothing is visited
        {QStringLiteral("a[1]*b[2]"), 2, u"不分类别"_qs}, // the piece after the last "*" is never visited
        {QStringLiteral("a[1]*b[x]*"), 1, QStringLiteral("a")}, // stops before the malformed piece
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->GetIDToStr(c.list, c.id), c.name) << c.list.toStdString() << " " << c.id;
}

// The malformed piece is reached before any match, since no piece has id 2 before it; a
// non-numeric, empty, missing or reversed bracket throws ScrivletTypeMismatch.
TEST_F(LibTest, GetIDToStrRaisesTypeMismatchForMalformedPiece)
{
    for (const QString& list : {QStringLiteral("a[x]*"), QStringLiteral("a[]*"),
                                QStringLiteral("no brackets*"), QStringLiteral("a[1]*b]2[*")})
        EXPECT_THROW(lib->GetIDToStr(list, 2), ScrivletTypeMismatch) << list.toStdString();
}

// RanID is the clock's time as yyyyMMddhhmmss, 14 digits, followed by two digits from 10 to 99: 16
// characters in all.
TEST_F(LibTest, RanIdIsTimestampAndTwoDigits)
{
    static const QDateTime fixed(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The lambda captures nothing; `fixed` is static so it can still be used inside. With the
    // clock fixed, only the two-digit tail can vary across the calls below.
    ScrivletSetClock([]() -> qint64 { return fixed.toMSecsSinceEpoch(); });
    // 200 calls give the tail many chances to leave the range 10 to 99.
    for (int i = 0; i < 200; ++i) {
        const QString id = lib->RanID();
        ASSERT_EQ(id.size(), 16);
        EXPECT_TRUE(id.startsWith(QStringLiteral("20260304050607"))) << id.toStdString();
        bool ok = false;
        const int tail = id.right(2).toInt(&ok);
        EXPECT_TRUE(ok && tail >= 10 && tail <= 99) << id.toStdString();
    }
    // Without a client clock the system clock is back.
    ScrivletSetClock(nullptr);
    // Holds as long as the system clock is not at that exact second.
    EXPECT_FALSE(lib->RanID().startsWith(QStringLiteral("20260304050607")));
}

// The splitters accept "\" and "/" alike and split at the last of either. GetFileName and
// GetFilePath answer empty without any separator, yet GetFileExt still finds ".txt" in "bare.txt".
// The extension comes from the last component only, after its final dot, so "file.tar.gz" gives
// ".gz". The folder keeps its trailing separator.
TEST_F(LibTest, PathSplittersAcceptBothSeparators)
{
    const struct
    {
        QString path, name, folder, ext;
    } cases[] = {
        {QStringLiteral("C:\\Docs\\note.txt"), QStringLiteral("note.txt"), QStringLiteral("C:\\Docs\\"),
         QStringLiteral(".txt")},
        {QStringLiteral("/home/u/file.tar.gz"), QStringLiteral("file.tar.gz"), QStringLiteral("/home/u/"),
         QStringLiteral(".gz")},
        {QStringLiteral("/home/u\\mixed.pdf"), QStringLiteral("mixed.pdf"), QStringLiteral("/home/u\\"),
         QStringLiteral(".pdf")},
        {QStringLiteral("bare.txt"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(".txt")},
        {QStringLiteral("/home/u/.cache/notes"), QStringLiteral("notes"), QStringLiteral("/home/u/.cache/"),
         QStringLiteral("")}, // a dot in a folder is no extension
        {QStringLiteral("/home/u/dir/"), QStringLiteral(""), QStringLiteral("/home/u/dir/"),
         QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lib->GetFileName(c.path), c.name) << c.path.toStdString();
        EXPECT_EQ(lib->GetFilePath(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(lib->GetFileExt(c.path), c.ext) << c.path.toStdString();
    }
}

// The path is upper-cased, the folder keeps its trailing separator, and every ".MHT" and ".HTM" is
// removed from the file name: "x.html" becomes "X.HTML" and then "XL". Without any separator
// neither output is written, which is why both start as "keep".
TEST_F(LibTest, GetPathNameUpperCasesAndDropsPageExtensions)
{
    const struct
    {
        QString path, folder, file;
    } cases[] = {
        {QStringLiteral("C:\\Docs\\page.mht"), QStringLiteral("C:\\DOCS\\"), QStringLiteral("PAGE")},
        {QStringLiteral("/home/u/Report.htm"), QStringLiteral("/HOME/U/"), QStringLiteral("REPORT")},
        {QStringLiteral("/tmp/a.htm.mht"), QStringLiteral("/TMP/"), QStringLiteral("A")},
        {QStringLiteral("/tmp/x.html"), QStringLiteral("/TMP/"),
         QStringLiteral("XL")}, // every ".HTM" goes, wherever it stands
        {QStringLiteral("/tmp/b.pdf"), QStringLiteral("/TMP/"), QStringLiteral("B.PDF")},
        {QStringLiteral("no-separator.htm"), QStringLiteral("keep"), QStringLiteral("keep")},
    };
    for (const auto& c : cases) {
        QString folder = QStringLiteral("keep"), file = QStringLiteral("keep");
        lib->GetPathName(c.path, folder, file);
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(file, c.file) << c.path.toStdString();
    }
}

// TMPDIR is pointed at a fresh folder and restored afterwards; the expected answer is the
// canonical path, with links resolved, plus "/".
TEST_F(LibTest, GetTmpPathEndsWithSeparator)
{
    TempDir dir;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toUtf8());
    EXPECT_EQ(lib->GetTmpPath(), QDir(dir.path()).canonicalPath() + QStringLiteral("/"));
    qputenv("TMPDIR", saved);
}

// FileExists is true only for the visible regular file; the dot-named file, the missing name and
// the empty string answer false to both calls.
TEST_F(LibTest, FileAndDirectoryTests)
{
    TempDir dir;
    // Opening for writing creates an empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(dir.file(QStringLiteral("plain.txt"))).open(QIODevice::WriteOnly);
    QFile(dir.file(QStringLiteral(".hidden"))).open(QIODevice::WriteOnly);
    const struct
    {
        QString name;
        bool file, directory;
    } cases[] = {
        {dir.file(QStringLiteral("plain.txt")), true, true}, // a file answers as a folder too
        {dir.path(), false, true},
        {dir.file(QStringLiteral(".hidden")), false, false},
        {dir.file(QStringLiteral("missing")), false, false},
        {QStringLiteral(""), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lib->FileExists(c.name), c.file) << c.name.toStdString();
        EXPECT_EQ(lib->DirectoryExists(c.name), c.directory) << c.name.toStdString();
    }
}

} // namespace
