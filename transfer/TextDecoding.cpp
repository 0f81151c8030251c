// SPDX-License-Identifier: MIT
#include "transfer/TextDecoding.h"

#include <QStringDecoder>

namespace textdecoding {

bool isUtf8(const QByteArray& bytes)
{
    // Stateless: the whole array is judged in one call, with no bytes held back for a later one.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

QString decode(const QByteArray& bytes)
{
    // The byte-order mark is dropped only on the UTF-8 path. GB18030 is used only when this Qt
    // build can decode it; otherwise Latin-1 is used, which maps every byte to a character and
    // cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return gb18030.decode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace textdecoding
