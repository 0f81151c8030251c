// SPDX-License-Identifier: MIT
// The base64 of a hand-over read where it stands: every length and every byte come back as Qt
// encoded them, and reading stops exactly at the group where the text stops being base64, whether
// that falls in a block of the vector decoder or in its tail.
#include "articles/capture/Base64Run.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

using capture::DecodeBase64;
using capture::DecodeBase64Run;

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

TEST(Base64Run, EveryLengthAndEveryByteComeBackAsTheyWereEncoded)
{
    QList<qsizetype> sizes;
    for (qsizetype size = 0; size <= 200; ++size)
        sizes << size;
    // Past the first share of the output, and one that needs several.
    sizes << 48 * 1024 - 1 << 48 * 1024 << 48 * 1024 + 1 << 1000 * 1000 + 2;
    for (const qsizetype size : sizes) {
        const QByteArray bytes = randomBytes(size, quint32(size));
        const QString text = QString::fromLatin1(bytes.toBase64());
        ASSERT_EQ(DecodeBase64(text), bytes) << size;
        // Inside a text, as a picture's address stands in its attribute.
        const capture::Base64Run run = DecodeBase64Run(QString(text + QStringLiteral("\">正文")));
        EXPECT_EQ(run.length, text.size()) << size;
        EXPECT_EQ(run.bytes, bytes) << size;
    }
}

TEST(Base64Run, ReadingStopsAtTheGroupWhereTheTextStopsBeingBase64)
{
    const QByteArray bytes = randomBytes(300, 7); // 400 characters, no padding
    const QString text = QString::fromLatin1(bytes.toBase64());
    // Characters outside the alphabet, among them some whose low byte is of it ('A', '/', '+'),
    // which a decoder that only looked at the low byte would take.
    const char16_t strangers[] = {u'"',      u' ',      u'\n',     u'\0',     u'-',
                                  u'_',      u'.',      u'\u00e9', u'\u0141', u'\u012f',
                                  u'\u2b2b', u'\u8041', u'\uff0f', u'\u4e2d'};
    for (const char16_t stranger : strangers) {
        for (qsizetype at = 0; at < text.size(); ++at) {
            QString broken = text;
            broken[at] = QChar(stranger);
            const capture::Base64Run run = DecodeBase64Run(broken);
            const qsizetype whole = at / 4;
            ASSERT_EQ(run.length, whole * 4) << int(stranger) << " at " << at;
            ASSERT_EQ(run.bytes, bytes.left(whole * 3)) << int(stranger) << " at " << at;
            ASSERT_FALSE(DecodeBase64(broken)) << int(stranger) << " at " << at;
        }
    }
}

TEST(Base64Run, PaddingEndsTheRun)
{
    const struct
    {
        const char* text;
        qsizetype length;
        QByteArray bytes;
    } cases[] = {
        {"QQ==", 4, "A"},
        {"QUI=", 4, "AB"},
        {"QUJD", 4, "ABC"},
        {"QUJDQQ==\"", 8, "ABCA"},
        {"QQ==QUFB", 4, "A"},   // nothing is read after padding
        {"QQ=A", 0, ""},        // '=' before the end of a group
        {"QUJD=", 4, "ABC"},    // a lone '=' is no group
        {"QUJDQ===", 4, "ABC"}, // three of them neither
        {"QUJDQ", 4, "ABC"},    // an incomplete group is not read
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const capture::Base64Run run = DecodeBase64Run(QString::fromLatin1(c.text));
        EXPECT_EQ(run.length, c.length) << c.text;
        EXPECT_EQ(run.bytes, c.bytes) << c.text;
    }
}
