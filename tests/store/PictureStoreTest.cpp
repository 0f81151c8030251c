// SPDX-License-Identifier: MIT
// Pictures of formatted articles: kept once by their bytes, found by their local reference, and
// swept when no article refers to them any more.
#include "store/PictureStore.h"
#include "StoreFixture.h"
#include "store/ArticleStore.h"
#include "store/SchemaVersion.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

using PictureStoreTest = StoreTest;

// Two different byte strings; the store goes only by their bytes.
const QByteArray Png("\x89PNG\r\n\x1a\n picture one", 21);
const QByteArray Gif("GIF89a picture two");

// Adds an article on board 1 whose content is the given HTML, so the sweep can see the pictures it
// refers to.
void addArticleWith(const QString& id, const QString& content)
{
    ArticleFields fields;
    fields.boardId = 1;
    fields.title = id;
    fields.content = content;
    fields.dateAndTime = QStringLiteral("2026-12-13 10:00:00");
    ASSERT_TRUE(ArticleStore::add(id, fields).has_value());
}

} // namespace

TEST_F(PictureStoreTest, TheSameBytesAreKeptOnceWhateverTheirType)
{
    const QString first = PictureStore::put(Png, QStringLiteral("image/png"));
    // The same bytes stored under another type give the same digest, and the type stored first is
    // kept.
    const QString again = PictureStore::put(Png, QStringLiteral("image/webp"));
    const QString other = PictureStore::put(Gif, QStringLiteral("image/gif"));

    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Only two pictures are stored, because the first two puts share their bytes.
    EXPECT_EQ(PictureStore::count(), 2);
    // The total is the sum of the stored byte sizes, so a repeated put adds nothing.
    EXPECT_EQ(PictureStore::totalBytes(), Png.size() + Gif.size());
    const auto stored = PictureStore::get(first);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->data, Png);
    EXPECT_EQ(stored->mimeType, QStringLiteral("image/png"));
    // A digest of bytes that were never stored finds nothing.
    EXPECT_FALSE(PictureStore::get(pictures::digestOf("never stored")).has_value());
}

// Many at once (a capture's pictures): those kept already and those repeated in the list are
// written once, more than one statement's worth of digests is looked up, the order is kept.
TEST_F(PictureStoreTest, ManyAtOnceAreKeptOnceEachInTheirOrder)
{
    const QString kept = PictureStore::put(Png, QStringLiteral("image/png"));
    // The Gif is new; the Png is already stored.
    QList<Picture> many{{Gif, QStringLiteral("image/gif")}, {Png, QStringLiteral("image/png")}};
    // With i modulo 90, the 100 entries hold 90 distinct byte strings, and the last 10 repeat the
    // first 10.
    for (int i = 0; i < 100; ++i)
        many.append({QByteArray("picture ") + QByteArray::number(i % 90), QStringLiteral("image/webp")});
    // Gives one digest per entry, in the order of the input.
    const QList<QString> digests = PictureStore::putAll(many);
    ASSERT_EQ(digests.size(), many.size());
    for (qsizetype i = 0; i < many.size(); ++i)
        EXPECT_EQ(digests[i], pictures::digestOf(many[i].data)) << i;
    EXPECT_EQ(digests[1], kept);
    // 2 + 90: the Gif, the Png already stored, and 90 distinct byte strings.
    EXPECT_EQ(PictureStore::count(), 2 + 90);
    EXPECT_EQ(PictureStore::get(digests[50])->data, many[50].data);
    // Putting the same list again returns the same digests and stores nothing new.
    EXPECT_EQ(PictureStore::putAll(many), digests);
    EXPECT_EQ(PictureStore::count(), 2 + 90);
}

TEST_F(PictureStoreTest, OnlyAWellFormedLocalReferenceNamesAPicture)
{
    const QString digest = pictures::digestOf(Png);
    // Only the exact reference is accepted; a foreign link, a digest one character short, an
    // upper-case digest, a trailing path or a leading space are all refused.
    struct Case
    {
        QString reference;
        bool names;
    } cases[] = {
        {pictures::referenceTo(digest), true},
        {QStringLiteral("https://example.com/a.png"), false},
        {pictures::referenceTo(digest.left(63)), false},
        {pictures::referenceTo(digest.toUpper()), false},
        {pictures::referenceTo(digest) + QStringLiteral("/x"), false},
        {QStringLiteral(" ") + pictures::referenceTo(digest), false},
    };
    for (const Case& c : cases) {
        const auto found = pictures::digestIn(c.reference);
        EXPECT_EQ(found.has_value(), c.names) << c.reference.toStdString();
        if (found) {
            EXPECT_EQ(*found, digest);
        }
    }
    const QString html =
        QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"><img src=\"%1\"></p>")
            .arg(pictures::referenceTo(digest), pictures::referenceTo(pictures::digestOf(Gif)));
    // The second reference to the first picture is dropped, so each digest appears once, in order
    // of first appearance.
    EXPECT_EQ(pictures::digestsIn(html), (QList<QString>{digest, pictures::digestOf(Gif)}));
}

TEST_F(PictureStoreTest, PicturesNoArticleRefersToAreSweptAndTheOthersStay)
{
    const QString kept = PictureStore::put(Png, QStringLiteral("image/png"));
    const QString orphan = PictureStore::put(Gif, QStringLiteral("image/gif"));
    addArticleWith(QStringLiteral("20261213100000"),
                   QStringLiteral("<img src=\"%1\">").arg(pictures::referenceTo(kept)));

    // Only the Gif, which no article refers to, is removed.
    EXPECT_EQ(PictureStore::removeUnreferenced(), 1);
    EXPECT_TRUE(PictureStore::contains(kept));
    EXPECT_FALSE(PictureStore::contains(orphan));
    // A second sweep finds nothing to remove.
    EXPECT_EQ(PictureStore::removeUnreferenced(), 0);
}

TEST_F(PictureStoreTest, AFileOfTheFirstVersionGainsThePictureTable)
{
    // Makes a data file that carries no schema version.
    makeFileWithoutVersion(data);
    // The upgrade must report Upgraded, after which pictures can be stored in the file.
    EXPECT_EQ(schema::UpgradeDataFile().outcome, schema::Upgrade::Upgraded);
    const QString digest = PictureStore::put(Png, QStringLiteral("image/png"));
    EXPECT_TRUE(PictureStore::contains(digest));
}
