// SPDX-License-Identifier: MIT
// The bytes the program itself writes into the data file: header text and password slot.
#include "store/DataFile.h"
#include "DataFolder.h"
#include "FileBytes.h"
#include "store/FileReplace.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A stand-in data file: 4 KiB of a recognisable pattern, so any stray write shows.
void writePatternFile(const QString& path)
{
    // Byte i holds (i * 7 + 3) mod 256, e.g. byte 0 is 3, byte 1 is 10 and byte 37 is 6, so a
    // block of zeros or spaces never appears by chance.
    QByteArray bytes(8192, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    ASSERT_TRUE(writeFileBytes(path, bytes));
}

// The pattern file with the lead bytes of a data file: 00 01 00 00, the engine text, a zero.
void writeDataFileLead(const QString& path)
{
    // Only the first 20 bytes are overwritten, and the rest keeps the pattern. The length is given
    // because the literal holds zeros: four lead bytes, the 15-character text, and a zero at byte
    // 19.
    writePatternFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
}

} // namespace

// The slot is 32 bytes at datafile::SlotOffset. Reading stops at the first zero and trims spaces,
// so an all-zero or all-space slot yields an empty digest.
TEST(PasswordSlot, ReadsDigestUpToFirstZeroAndTrimmed)
{
    const QString digest = QStringLiteral("5ebe2294ecd0e0f08eab7690d2a6ee69");
    const struct
    {
        const char* name;
        QByteArray slot;
        QString expected;
    } cases[] = {
        {"zero bytes", QByteArray(32, '\0'), QString()},
        {"spaces", QByteArray(32, ' '), QString()},
        {"digest", digest.toLatin1(), digest},
        {"short digest then zeros", QByteArray("abc") + QByteArray(29, '\0'), QStringLiteral("abc")},
        {"padded with spaces", QByteArray("abc").leftJustified(32, ' '), QStringLiteral("abc")},
        {"zero then garbage", QByteArray("ab") + '\0' + QByteArray(29, 'x'), QStringLiteral("ab")},
    };
    // A fresh folder per case keeps one case's slot bytes from reaching the next.
    for (const auto& c : cases) {
        DataFolder folder;
        writePatternFile(folder.dataFile());
        QFile f(folder.dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The slot is written directly over the pattern, so only the reading side is under test.
        f.seek(datafile::SlotOffset);
        f.write(c.slot);
        f.close();
        EXPECT_EQ(DigestFromSlot(ReadPasswordSlot(folder.dataFile())), c.expected) << c.name;
    }
}

TEST(PasswordSlot, WritesZerosForEmptyDigestAndPadsOthersWithSpaces)
{
    DataFolder folder;
    writePatternFile(folder.dataFile());
    const QByteArray before = fileBytes(folder.dataFile());

    // A non-empty digest is padded with spaces to 32 bytes, so "abc" becomes abc and 29 spaces,
    // while an empty digest writes 32 zeros.
    ASSERT_TRUE(WritePasswordSlot(folder.dataFile(), QStringLiteral("abc")));
    EXPECT_EQ(folder.bytes(datafile::SlotOffset, 32), QByteArray("abc").leftJustified(32, ' '));

    ASSERT_TRUE(WritePasswordSlot(folder.dataFile(), QString()));
    EXPECT_EQ(folder.bytes(datafile::SlotOffset, 32), QByteArray(32, '\0'));

    // Nothing outside the slot moved.
    QByteArray after = fileBytes(folder.dataFile());
    // Once the original slot bytes are put back, the file must equal its first state, which shows
    // that both writes stayed inside the slot.
    after.replace(datafile::SlotOffset, 32, before.mid(datafile::SlotOffset, 32));
    EXPECT_EQ(after, before);
}

// Writing to a missing path fails without creating the file, and reading it gives an empty string.
TEST(PasswordSlot, MissingFileIsNotCreated)
{
    DataFolder folder;
    EXPECT_FALSE(WritePasswordSlot(folder.dataFile(), QStringLiteral("abc")));
    EXPECT_FALSE(QFile::exists(folder.dataFile()));
    EXPECT_EQ(ReadPasswordSlot(folder.dataFile()), QString());
}

// Disguising swaps the 15-byte text at offset 4 and keeps the zero at byte 19, and restoring must
// give back every byte.
TEST(FileHeader, DisguiseThenRestoreGivesBackTheSameBytes)
{
    DataFolder folder;
    writeDataFileLead(folder.dataFile());
    SetFileHeader(folder.dataFile(), false);
    const QByteArray original = fileBytes(folder.dataFile());
    EXPECT_EQ(original.mid(4, 15), QByteArray("Standard Jet DB"));

    SetFileHeader(folder.dataFile(), true);
    const QByteArray disguised = fileBytes(folder.dataFile());
    // The disguise text is shorter, so two zeros keep it at 15 bytes.
    EXPECT_EQ(disguised.mid(4, 15), QByteArray("Tavix Jet Dat\0\0", 15));
    EXPECT_EQ(disguised.at(19), original.at(19));

    SetFileHeader(folder.dataFile(), false);
    EXPECT_EQ(fileBytes(folder.dataFile()), original);
}

// EngineHeaderSpan shows the engine header while it lives and disguises again when it ends, acting
// on whatever file stands at the path at that moment.
TEST(FileHeader, ASpanRestoresAndDisguisesTheFileAtItsPathNeverOneMovedAway)
{
    DataFolder folder;
    const QString data = folder.dataFile();
    writeDataFileLead(data);
    SetFileHeader(data, true);
    const QByteArray atRest = fileBytes(data);
    {
        EngineHeaderSpan span(data);
        EXPECT_EQ(fileBytes(data).mid(4, 15), QByteArray("Standard Jet DB"));
    }
    EXPECT_EQ(fileBytes(data), atRest);

    // A restore during the span: the old file keeps a second name, as a backup, and another
    // file is moved to the path. The disguise goes to the new file; the backup keeps the
    // engine header it had when it was moved away.
    const QString kept = folder.file(QStringLiteral("Bak.Mdb"));
    const QString incoming = folder.file(QStringLiteral("incoming.Dat"));
    writeDataFileLead(incoming);
    QString error;
    {
        EngineHeaderSpan span(data);
        // AddName gives the old file a second name and ReplaceWith moves the incoming file onto
        // the data path, so the span's end disguises the incoming file while Bak.Mdb keeps its
        // engine header.
        ASSERT_TRUE(filereplace::AddName(data, kept, &error)) << error.toStdString();
        ASSERT_TRUE(filereplace::ReplaceWith(incoming, data, &error)) << error.toStdString();
    }
    EXPECT_EQ(fileBytes(data).mid(4, 15), QByteArray("Tavix Jet Dat\0\0", 15));
    EXPECT_EQ(fileBytes(kept).mid(4, 15), QByteArray("Standard Jet DB"));

    // A file that is not a data file is left as it is, whatever the span finds at its end.
    writePatternFile(data);
    const QByteArray pattern = fileBytes(data);
    {
        // The pattern has no lead bytes, so the span finds nothing to change at either end.
        EngineHeaderSpan span(data);
    }
    EXPECT_EQ(fileBytes(data), pattern);
}

TEST(FileHeader, MissingOrHiddenFileIsLeftAlone)
{
    DataFolder folder;
    SetFileHeader(folder.dataFile(), true);
    EXPECT_FALSE(QFile::exists(folder.dataFile()));

    // The dot-named file holds only the pattern, and disguising it must leave every byte as it
    // was.
    const QString hidden = folder.file(QStringLiteral(".Scrivlet.Dat"));
    writePatternFile(hidden);
    const QByteArray before = fileBytes(hidden);
    SetFileHeader(hidden, true);
    EXPECT_EQ(fileBytes(hidden), before);
}

// A file is changed only when it has the lead bytes 00 01 00 00, the exact engine text and a zero
// after it. Each case breaks one of these, and both directions must leave the bytes unchanged.
TEST(FileHeader, FilesThatAreNotDataFilesAreNeverWritten)
{
    // 16 bytes including the trailing zero, then filler up to 4096.
    QByteArray sqlite("SQLite format 3\x00", 16);
    sqlite += QByteArray(4080, '\x01');
    QByteArray pattern(8192, '\0');
    for (int i = 0; i < pattern.size(); ++i)
        pattern[i] = char(i * 7 + 3);
    const QByteArray lead("\x00\x01\x00\x00", 4);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"shorter than the header", lead + "Standard"},
        {"plain SQLite file", sqlite},
        {"other bytes", pattern},
        {"header text without the lead bytes", "\x01\x01\x00\x00Standard Jet DB" + QByteArray(4077, '\0')},
        {"header text without the zero after it", lead + "Standard Jet DBx" + QByteArray(4076, '\0')},
        {"lead bytes with another text", lead + "Standard Jet XX" + QByteArray(4077, '\0')},
    };
    for (const auto& c : cases) {
        for (const bool disguise : {true, false}) {
            DataFolder folder;
            ASSERT_TRUE(writeFileBytes(folder.dataFile(), c.bytes));
            SetFileHeader(folder.dataFile(), disguise);
            EXPECT_EQ(fileBytes(folder.dataFile()), c.bytes) << c.name << " disguise=" << disguise;
        }
    }
}

// BuildDbConnect names Scrivlet.Dat in the current folder with a fixed Jet password, and an empty
// password makes ConnectionString leave out both trailing parts.
TEST(ConnectionStrings, CarryThePathAndPassword)
{
    DataFolder folder;
    EXPECT_EQ(datafile::BuildDbConnect(),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder.path() +
                  QStringLiteral(
                      "/Scrivlet.Dat;Persist Security Info=False;Jet OLEDB:Database Password=QwmzHtpaLocr"));
    EXPECT_EQ(datafile::ConnectionString(QStringLiteral("/x/a.Mdb"), QString()),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.Mdb"));
}
