// SPDX-License-Identifier: MIT
// ENEX files become articles: pictures in the picture store and among the attachments, other
// files as attachments named in the text, fields from the note; damaged parts and broken files
// are reported item by item while the rest goes on, and a second run adds only what is missing.
#include "TransferFixture.h"

#include "platform/clock/Clock.h"

#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/PictureStore.h"
#include "store/TransferStore.h"
#include "transfer/Base64Chunks.h"
#include "transfer/NoteWriter.h"
#include "usecases/ImportUseCases.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace transfertest;

namespace {

using EnexImportTest = TransferTest;

// ENEX times are read as UTC and given back in local time in the stored format; under UTC+8,
// "2023-03-15T06:30:00" becomes "2023-03-15 14:30:00".
QString localTime(const char* utc)
{
    QDateTime time = QDateTime::fromString(QLatin1String(utc), Qt::ISODate);
    time.setTimeZone(QTimeZone::utc());
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The pictures fixture holds one note with two pictures and two tags; with no category given, the
// file name becomes the category.
TEST_F(EnexImportTest, PicturesBecomeLocalReferencesAndAttachmentsWithTheNotesFields)
{
    const TransferReport report = importAll(fixture(QStringLiteral("pictures.enex")));

    EXPECT_EQ(report.summaryLine(), QStringLiteral("imported 1, skipped 0, failed 0"));
    const QList<ArticleRow> rows = allArticles();
    ASSERT_EQ(rows.size(), 1);
    const ArticleRow& row = rows[0];
    EXPECT_EQ(row.title, QStringLiteral("春天的照片：红与蓝"));
    EXPECT_EQ(row.author, QStringLiteral("张三"));
    EXPECT_EQ(row.derivation, QStringLiteral("https://example.com/spring"));
    EXPECT_EQ(row.dateAndTime, localTime("2023-03-15T06:30:00"));
    EXPECT_EQ(categoryPath(row), QStringLiteral("pictures")); // named after the file
    EXPECT_FALSE(row.content.contains(QLatin1String("en-media")));
    EXPECT_FALSE(row.content.contains(QLatin1String("en-note")));

    // digestsIn lists the picture references left in the content; each digest must be in the
    // picture store and also be the value of one attachment.
    const QList<QString> digests = pictures::digestsIn(row.content);
    ASSERT_EQ(digests.size(), 2);
    const QMap<QString, QString> attached = attachmentDigests(row.id);
    // QMap sorts its keys, so "blue.png" comes before "红.png" whatever order the note listed them
    // in.
    EXPECT_EQ(attached.keys(), (QStringList{QStringLiteral("blue.png"), QStringLiteral("红.png")}));
    for (const QString& digest : digests) {
        EXPECT_TRUE(PictureStore::contains(digest));
        EXPECT_TRUE(attached.values().contains(digest)) << "each picture is also an attachment";
    }
    EXPECT_TRUE(row.content.contains(QLatin1String("width=\"200\"")))
        << "en-media attributes stay on the picture";
    EXPECT_EQ(TransferStore::tagsOf(row.id), (QStringList{QStringLiteral("旅行"), QStringLiteral("照片")}));
}

TEST_F(EnexImportTest, AFileThatIsNoPictureIsAnAttachmentNamedInTheText)
{
    EXPECT_EQ(importAll(fixture(QStringLiteral("pdf.enex"))).failed, 0);
    const ArticleRow row = allArticles().value(0);
    // A file that is not a picture leaves a text placeholder with its name, no picture reference
    // and nothing in the picture store; its bytes are kept whole as an attachment.
    EXPECT_TRUE(row.content.contains(QStringLiteral("[附件：report.pdf]")));
    EXPECT_TRUE(pictures::digestsIn(row.content).isEmpty());
    const auto pdf = AttachmentStore::data(row.id, QStringLiteral("report.pdf"));
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(pdf->startsWith("%PDF-1.4"));
    EXPECT_EQ(PictureStore::count(), 0);
}

TEST_F(EnexImportTest, ANoteWithoutFilesKeepsItsTextAndGoesWhereItIsSent)
{
    // The pair given to importAll places the note under 收件箱 with subcategory 杂项, instead of a
    // category named after the file.
    EXPECT_EQ(
        importAll(fixture(QStringLiteral("plain.enex")), {QStringLiteral("收件箱"), QStringLiteral("杂项")})
            .imported,
        1);
    const ArticleRow row = allArticles().value(0);
    // The text is compared whole, so any change to how escapes or the empty line are written shows
    // here.
    EXPECT_EQ(row.content, QStringLiteral("<div>只有文字 &amp; 符号 &lt;b&gt;</div><div><br/></div>"));
    EXPECT_EQ(categoryPath(row), QStringLiteral("收件箱/杂项"));
    EXPECT_TRUE(AttachmentStore::list(row.id).isEmpty());
    EXPECT_EQ(CategoryStore::byId(row.boardId)->num, 1) << "the category counts its article";
}

// duplicate.enex holds the same note twice: the first run stores one and skips its copy, the
// second run skips both.
TEST_F(EnexImportTest, TheSameNoteIsStoredOnceHoweverOftenItComes)
{
    EXPECT_EQ(importAll(fixture(QStringLiteral("duplicate.enex"))).summaryLine(),
              QStringLiteral("imported 1, skipped 1, failed 0"));
    EXPECT_EQ(importAll(fixture(QStringLiteral("duplicate.enex"))).summaryLine(),
              QStringLiteral("imported 0, skipped 2, failed 0"));
    EXPECT_EQ(ArticleStore::count(), 1);

    // An article the user deleted since is brought in again.
    ASSERT_TRUE(ArticleStore::remove(allArticles().value(0).id).has_value());
    // So the skip is decided by what is stored now, not by any record of earlier runs.
    EXPECT_EQ(importAll(fixture(QStringLiteral("duplicate.enex"))).imported, 1);
    EXPECT_EQ(ArticleStore::count(), 1);
}

TEST_F(EnexImportTest, ADamagedFileIsReportedAndTheNoteAndTheNextOnesAreKept)
{
    // damaged.enex holds two notes; both are imported while its two damaged parts are listed,
    // first the truncated broken.png, then a part reported as not in the note.
    const TransferReport report = importAll(fixture(QStringLiteral("damaged.enex")));

    EXPECT_EQ(report.summaryLine(), QStringLiteral("imported 2, skipped 0, failed 2"));
    ASSERT_EQ(report.failures.size(), 2);
    EXPECT_TRUE(report.failures[0].contains(QStringLiteral("broken.png")))
        << report.failures[0].toStdString();
    EXPECT_TRUE(report.failures[0].contains(QStringLiteral("截断"))) << report.failures[0].toStdString();
    EXPECT_TRUE(report.failures[1].contains(QStringLiteral("不在笔记中")))
        << report.failures[1].toStdString();
    const QList<ArticleRow> rows = allArticles();
    ASSERT_EQ(rows.size(), 2);
    // The note with the damaged picture keeps a placeholder in its text and gets no attachment.
    EXPECT_TRUE(rows[0].content.contains(QStringLiteral("[附件缺失]")));
    EXPECT_TRUE(AttachmentStore::list(rows[0].id).isEmpty());
    EXPECT_EQ(rows[1].title, QStringLiteral("其后的笔记"));
}

TEST_F(EnexImportTest, ANoteWithBrokenXmlIsReportedWhereItBreaksAndTheOthersAreImported)
{
    const TransferReport report = importAll(fixture(QStringLiteral("malformed.enex")));

    EXPECT_EQ(report.imported, 3);
    EXPECT_EQ(report.failed, 2);
    ASSERT_EQ(report.failures.size(), 2);
    // <title>坏的第二条</titel>: line 6 of the file, the note's second element.
    EXPECT_TRUE(report.failures[0].contains(QStringLiteral("第 6 行第"))) << report.failures[0].toStdString();
    EXPECT_TRUE(report.failures[0].contains(QStringLiteral("第 2 条笔记")))
        << report.failures[0].toStdString();
    // A note whose </note> is missing ends where the next one begins; that one is read as usual.
    EXPECT_TRUE(report.failures[1].contains(QStringLiteral("第 4 条笔记")))
        << report.failures[1].toStdString();
    // Titles are sorted so the check does not depend on the order allArticles() returns.
    QStringList titles;
    for (const ArticleRow& row : allArticles())
        titles << row.title;
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("完好的第一条"), QStringLiteral("最后一条"),
                                   QStringLiteral("第三条")}));
    // The row at position 2 must carry one attachment, the file of a note read after the two
    // broken ones.
    const ArticleRow last = allArticles().value(2);
    EXPECT_EQ(AttachmentStore::list(last.id).size(), 1) << "the file after the broken notes is kept";
}

TEST_F(EnexImportTest, AFileThatCannotBeReadAsEnexFailsWithItsReason)
{
    // Four ways a whole file cannot be read: missing, not XML, XML with another root element, and
    // pictures.enex cut after 900 bytes; each counts as one failure with its reason and stores
    // nothing.
    const QString notXml = folder.file(QStringLiteral("notes.enex"));
    storetest::writeFile(notXml, "this is not XML");
    const QString otherXml = folder.file(QStringLiteral("other.enex"));
    storetest::writeFile(otherXml, "<?xml version=\"1.0\"?><html><body/></html>");
    const QString cut = folder.file(QStringLiteral("cut.enex"));
    storetest::writeFile(cut, fileBytes(fixture(QStringLiteral("pictures.enex"))).left(900));
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {folder.file(QStringLiteral("missing.enex")), QStringLiteral("无法读取文件")},
        {notXml, QStringLiteral("XML")},
        {otherXml, QStringLiteral("<html>")},
        {cut, QStringLiteral("文件不完整")},
    };
    for (const auto& c : cases) {
        const TransferReport report = importAll(c.path);
        EXPECT_EQ(report.failed, 1) << c.path.toStdString();
        EXPECT_TRUE(report.failures.value(0).contains(c.reason)) << report.failures.value(0).toStdString();
    }
    EXPECT_EQ(ArticleStore::count(), 0);
}

TEST_F(EnexImportTest, AFileInUtf16IsReadAsTheSameNotes)
{
    // pictures.enex is re-encoded four ways: UTF-16LE and UTF-16BE each with a byte order mark,
    // and each without one but with the declaration changed to UTF-16.
    const QString utf8 = QString::fromUtf8(fileBytes(fixture(QStringLiteral("pictures.enex"))));
    const auto encoded = [](const QString& text, QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding,
                               bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    // The file's own declaration says UTF-16 (the note's text keeps the one it holds).
    QString declared = utf8;
    // 5 is the length of "UTF-8", which is replaced by "UTF-16" at its first occurrence.
    declared.replace(declared.indexOf(QLatin1String("UTF-8")), 5, QLatin1String("UTF-16"));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"le-bom.enex", encoded(utf8, QStringConverter::Utf16LE, true)},
        {"be-bom.enex", encoded(utf8, QStringConverter::Utf16BE, true)},
        {"le-declared.enex", encoded(declared, QStringConverter::Utf16LE, false)},
        {"be-declared.enex", encoded(declared, QStringConverter::Utf16BE, false)},
    };
    for (const auto& c : cases) {
        const QString path = folder.file(QLatin1String(c.name));
        storetest::writeFile(path, c.bytes);
        // The same title, time and text give the same content key: every copy after the first is
        // the note already present.
        const QString expected = ArticleStore::count() == 0
                                     ? QStringLiteral("imported 1, skipped 0, failed 0")
                                     : QStringLiteral("imported 0, skipped 1, failed 0");
        // All four go into 照片 with an empty subcategory; the original imported after them with no
        // category is still skipped, so the content key depends on neither category nor encoding.
        EXPECT_EQ(importAll(path, {QStringLiteral("照片"), QString()}).summaryLine(), expected) << c.name;
    }
    EXPECT_EQ(importAll(fixture(QStringLiteral("pictures.enex"))).summaryLine(),
              QStringLiteral("imported 0, skipped 1, failed 0"));
    const ArticleRow row = allArticles().value(0);
    EXPECT_EQ(row.title, QStringLiteral("春天的照片：红与蓝"));
    const QList<QString> digests = pictures::digestsIn(row.content);
    ASSERT_EQ(digests.size(), 2);
    // The attachment digests matching the picture references show that the decoded bytes of each
    // picture came through the conversion.
    for (const QString& digest : digests)
        EXPECT_TRUE(attachmentDigests(row.id).values().contains(digest)) << "the picture's bytes are whole";
}

TEST_F(EnexImportTest, AUtf16CharacterCutBetweenTwoPiecesOfTheFileIsKeptWhole)
{
    // The file is converted 256 KB at a time; the title's first character, outside the Basic
    // Multilingual Plane, is written as two 16-bit units and starts 2 bytes before that boundary.
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<en-export><!--");
    const QString note = QStringLiteral("--><note><title>\U0001F600笑脸</title><content><![CDATA[<en-note>"
                                        "<div>正文</div></en-note>]]></content></note></en-export>\n");
    // 256 KB is 262144 bytes; taking 2 for the byte order mark and 2 more leaves 262140 bytes,
    // 131070 units, so the high surrogate fills bytes 262142 and 262143 and the low one starts the
    // next piece.
    const qsizetype before = (256 * 1024 - 2 - 2) / 2; // 16-bit units after the byte order mark
    // The padding goes inside the XML comment opened by head, so the x characters move the title
    // without adding content.
    const qsizetype padding = before - head.size() - QStringLiteral("--><note><title>").size();
    const QString text = head + QString(padding, u'x') + note;
    // Guards the arithmetic: if head or note changes length the padding shifts and the character
    // would no longer straddle the boundary.
    ASSERT_EQ(text.indexOf(QStringLiteral("\U0001F600")) * 2 + 2, 256 * 1024 - 2);
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString path = folder.file(QStringLiteral("cut.enex"));
    storetest::writeFile(path, encoder.encode(text));

    EXPECT_EQ(importAll(path).summaryLine(), QStringLiteral("imported 1, skipped 0, failed 0"));
    EXPECT_EQ(allArticles().value(0).title, QStringLiteral("\U0001F600笑脸"));
}

TEST_F(EnexImportTest, ALongTitleIsCutOnACharacterAndKeptWholeInTheText)
{
    importAll(fixture(QStringLiteral("long-title.enex")));
    const ArticleRow row = allArticles().value(0);
    const QString full = QStringLiteral("这是一个非常非常长的标题").repeated(6);
    // The title is cut to notewriter::TitleLength characters of the repeated phrase, while the
    // content still holds all six repetitions.
    EXPECT_EQ(row.title, full.left(notewriter::TitleLength));
    EXPECT_TRUE(row.content.contains(full));
}

TEST_F(EnexImportTest, AStoppedImportLeavesWholeArticlesAndTheNextRunAddsTheRest)
{
    // Three ENEX files in one folder would be a folder import; one file with many notes is what
    // a user stops halfway: the damaged one has two notes, the pictures one has files.
    const QString enex = folder.file(QStringLiteral("many.enex"));
    // The notes of pdf.enex, plain.enex and damaged.enex are spliced before the closing
    // </en-export> of pictures.enex, giving one file of five notes with the pictures note first.
    QByteArray joined = fileBytes(fixture(QStringLiteral("pictures.enex")));
    for (const char* name : {"pdf.enex", "plain.enex", "damaged.enex"}) {
        QByteArray more = fileBytes(fixture(QLatin1String(name)));
        // Each piece runs from its first <note> up to, not including, its last </en-export>, so no
        // second XML declaration or root element enters the joined file.
        more = more.mid(more.indexOf("<note>"));
        more = more.left(more.lastIndexOf("</en-export>"));
        joined.insert(joined.lastIndexOf("</en-export>"), more);
    }
    storetest::writeFile(enex, joined);
    {
        ImportJob job(enex, {});
        // With one note per group, the two steps before cancel() leave two whole articles, the
        // count checked below.
        job.setGroupNotes(1);
        ASSERT_TRUE(job.start());
        ASSERT_TRUE(job.step());
        ASSERT_TRUE(job.step());
        job.cancel();
        EXPECT_TRUE(job.report().cancelled);
    }
    EXPECT_EQ(ArticleStore::count(), 2);
    const auto withPictures = [] {
        for (const ArticleRow& row : allArticles())
            if (row.title == QStringLiteral("春天的照片：红与蓝"))
                return row.id;
        return QString();
    };
    // The pictures note, stored before the stop, has both its files.
    EXPECT_EQ(AttachmentStore::list(withPictures()).size(), 2);

    const TransferReport again = importAll(enex);
    // The second run skips the two stored notes and imports the other three; the picture store
    // still holds only the two pictures, none stored twice.
    EXPECT_EQ(again.imported, 3);
    EXPECT_EQ(again.skipped, 2);
    EXPECT_EQ(ArticleStore::count(), 5);
    EXPECT_EQ(AttachmentStore::list(withPictures()).size(), 2) << "no file stored twice";
    EXPECT_EQ(PictureStore::count(), 2);
}

// A 19200-byte input (64 SHA-512 bytes repeated 300 times) is encoded to 25600 characters and fed
// in pieces from 1 character to more than the whole, each followed by a newline, so group
// boundaries and line breaks fall anywhere.
TEST(Base64Chunks, DecodesPiecesOfAnyLengthAndTellsDamage)
{
    const QByteArray bytes = QCryptographicHash::hash("some bytes", QCryptographicHash::Sha512).repeated(300);
    const QByteArray encoded = bytes.toBase64(QByteArray::Base64Encoding);
    for (int piece : {1, 3, 7, 76, 4096, 100000}) {
        Base64Chunks chunks;
        for (qsizetype at = 0; at < encoded.size(); at += piece)
            chunks.feed(QByteArray(encoded.mid(at, piece) + '\n'));
        ASSERT_TRUE(chunks.finish()) << piece;
        EXPECT_EQ(chunks.take(), bytes) << piece;
    }
    // Whitespace and line breaks between characters are ignored; a short final group, data after
    // padding, surplus padding, padding mid-group and characters outside the alphabet make
    // finish() false with a problem text.
    const struct
    {
        QByteArray text;
        bool sound;
        QByteArray decoded;
    } cases[] = {
        {"aGVsbG8=", true, "hello"}, {"aGVs bG8=\r\n", true, "hello"},
        {"aGVsbA==", true, "hell"},  {"aGVsbG8", false, {}}, // last group cut short
        {"aGVsbG8=aGVs", false, {}},                         // data after the padding
        {"aGVsbG8==", false, {}},                            // padding beyond the group
        {"aG=sbG8=", false, {}},                             // padding in the middle
        {"aGV*bG8=", false, {}},                             // not in the alphabet
    };
    for (const auto& c : cases) {
        Base64Chunks chunks;
        chunks.feed(c.text);
        EXPECT_EQ(chunks.finish(), c.sound) << c.text.toStdString();
        if (c.sound) {
            EXPECT_EQ(chunks.take(), c.decoded) << c.text.toStdString();
        }
        if (!c.sound) {
            EXPECT_FALSE(chunks.problem().isEmpty());
        }
    }
}

TEST_F(EnexImportTest, TheImportUseCaseKeepsTheGivenTimeAndTextAndSkipsAKeyAlreadyStored)
{
    // Articles built here differ only in key and title, so the skips below come from the key: k1
    // repeated within one call, k2 already stored by an earlier call.
    const auto made = [](const QString& key, const QString& title) {
        articles::ImportedArticle a;
        a.key = key;
        a.category = QStringLiteral("导入");
        a.subCategory = QStringLiteral("旧笔记");
        a.title = title;
        a.content = QStringLiteral("<p>原样保留的 'HTML'</p>");
        a.dateAndTime = QStringLiteral("2001-02-03 04:05:06");
        a.files.append({QByteArray("bytes of a file"), QStringLiteral("application/octet-stream"), QString(),
                        QStringLiteral("a.bin"), QStringLiteral(".bin")});
        return a;
    };
    const QList<articles::ImportOutcome> first =
        articles::addImported({made(QStringLiteral("k1"), QStringLiteral("一")),
                               made(QStringLiteral("k1"), QStringLiteral("一的重复")),
                               made(QStringLiteral("k2"), QStringLiteral("二"))});
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].kind, articles::ImportOutcome::Kind::Imported);
    EXPECT_EQ(first[1].kind, articles::ImportOutcome::Kind::Skipped) << "the same key within one group";
    // A skipped duplicate reports the article ID of the copy that was stored.
    EXPECT_EQ(first[1].articleId, first[0].articleId);
    EXPECT_EQ(first[2].kind, articles::ImportOutcome::Kind::Imported);

    const ArticleRow row = *ArticleStore::load(first[0].articleId);
    EXPECT_EQ(row.dateAndTime, QStringLiteral("2001-02-03 04:05:06")) << "not stamped with the clock";
    EXPECT_EQ(row.content, QStringLiteral("<p>原样保留的 'HTML'</p>")) << "not cleaned like typed text";
    EXPECT_EQ(categoryPath(row), QStringLiteral("导入/旧笔记"));
    EXPECT_EQ(attachmentDigests(row.id).keys(), QStringList{QStringLiteral("a.bin")});
    // The category counts both stored articles, k1 and k2, but not the skipped copy.
    EXPECT_EQ(CategoryStore::byId(row.boardId)->num, 2);

    const QList<articles::ImportOutcome> again =
        articles::addImported({made(QStringLiteral("k2"), QStringLiteral("二"))});
    EXPECT_EQ(again.value(0).kind, articles::ImportOutcome::Kind::Skipped);
    EXPECT_EQ(ArticleStore::count(), 2);
}

// Far more notes than one second has IDs for, with the clock standing still: each gets an ID of
// the usual form, none taken twice, none that was stored already, and an ID stored by someone else
// after its second was looked at is passed over rather than failing the note.
TEST_F(EnexImportTest, AnImportTakesFreeIdsOfTheUsualFormHoweverManyNotesOneSecondSees)
{
    // The clock is fixed at 05:06:07, so every ID must come from that second or earlier ones, at
    // most 10 seconds back.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    appclock::set([now] { return now; });
    const auto fields = [] {
        ArticleFields f;
        f.boardId = CategoryStore::addCategory(QStringLiteral("已有"))->id;
        f.title = QStringLiteral("已有的文章");
        f.dateAndTime = QStringLiteral("2026-03-04 05:06:07");
        return f;
    }();
    // IDs are 14 digits of the second then two digits from 10 to 99, 90 per second; these take
    // suffix 10 of second 07 and suffix 50 of second 06.
    const QStringList stored{QStringLiteral("2026030405060710"), QStringLiteral("2026030405060650")};
    for (const QString& id : stored)
        ASSERT_TRUE(ArticleStore::add(id, fields));
    const auto note = [](int n) {
        articles::ImportedArticle a;
        a.key = QStringLiteral("key-%1").arg(n);
        a.category = QStringLiteral("导入");
        a.title = QStringLiteral("笔记 %1").arg(n);
        a.dateAndTime = QStringLiteral("2020-01-01 00:00:00");
        return a;
    };

    // The same ImportIds is passed to both calls, and the second group goes on in second 05
    // instead of starting again at 07.
    articles::ImportIds ids;
    QList<articles::ImportedArticle> group;
    for (int n = 0; n < 200; ++n)
        group.append(note(n));
    // Worked through: second 07 gives 11 to 99, 89 IDs; second 06 gives 89 more, passing over 50;
    // the last 22 notes take 10 to 31 of second 05.
    const QList<articles::ImportOutcome> outcomes = articles::addImported(group, ids);
    // Saved from the editor between two groups of the import, in the second the import uses.
    ASSERT_TRUE(ArticleStore::add(QStringLiteral("2026030405060532"), fields));
    // Suffix 32 of second 05 was taken after that second was looked at, so note 200 gets 33.
    const QList<articles::ImportOutcome> later = articles::addImported({note(200), note(201)}, ids);
    appclock::set({});

    QSet<QString> seen(stored.cbegin(), stored.cend());
    seen.insert(QStringLiteral("2026030405060532"));
    // Every outcome must be imported, with an ID not stored before and not given out earlier in
    // the loop.
    for (const articles::ImportOutcome& outcome : outcomes + later) {
        ASSERT_EQ(outcome.kind, articles::ImportOutcome::Kind::Imported) << outcome.reason.toStdString();
        const QString& id = outcome.articleId;
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
        EXPECT_EQ(id.size(), 16);
        const QDateTime second = QDateTime::fromString(id.left(14), QStringLiteral("yyyyMMddHHmmss"));
        EXPECT_TRUE(second.isValid() && second <= now && second > now.addSecs(-10)) << id.toStdString();
        const int last = id.right(2).toInt();
        EXPECT_TRUE(last >= 10 && last <= 99) << id.toStdString();
    }
    EXPECT_EQ(outcomes.first().articleId, QStringLiteral("2026030405060711")) << "the current second first";
    EXPECT_EQ(later.first().articleId, QStringLiteral("2026030405060533"))
        << "the one saved meanwhile passed over";
    // Three articles stored directly and 202 imported notes.
    EXPECT_EQ(ArticleStore::count(), 205);
}
