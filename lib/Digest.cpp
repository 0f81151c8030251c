// SPDX-License-Identifier: MIT
// The MD5 digest of a text, as stored password digests are made.
#include "lib/Scrivlet.h"

#include <QCryptographicHash>

QString Scrivlet::MD5(const QString& sMessage)
{
    if (format_ == 0)
        format_ = 32;

    // One byte per character: the low byte of each UTF-16 code unit, whatever the character.
    QByteArray bytes(sMessage.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < sMessage.size(); ++i)
        bytes[i] = char(sMessage[i].unicode() & 0xFF);
    const QString hex = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());

    switch (format_) {
    case 32:
        return hex;
    case 16:
        return hex.mid(8, 16); // bytes 5 to 12
    default:
        return QString();
    }
}

void Scrivlet::setFormat(qint32 Format)
{
    format_ = Format;
}
