// SPDX-License-Identifier: MIT
// Article identifiers and the category-list lookup.
#include "lib/Clock.h"
#include "lib/Scrivlet.h"

#include <QRandomGenerator>

namespace {

// The text strictly between the first `open` at or after `start` (1-based) and the first
// `close` after it; empty when either is missing.
QString textBetween(const QString& text, const QString& open, const QString& close, qsizetype start)
{
    const qsizetype from = text.indexOf(open, start - 1);
    if (from < 0)
        return QString();
    const qsizetype begin = from + open.size();
    const qsizetype to = text.indexOf(close, begin);
    if (to < 0)
        return QString();
    return text.mid(begin, to - begin);
}

} // namespace

QString Scrivlet::RanID()
{
    // r lies in [10000, 109998]; only its first two digits survive the cut to 16 characters.
    const QDateTime now = scrivlet::now();
    QRandomGenerator random(quint32(now.toMSecsSinceEpoch()) ^ QRandomGenerator::system()->generate());
    const int r = int(random.generateDouble() * 99999) + 10000;
    const QString id = now.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(r);
    return id.left(16);
}

QString Scrivlet::GetIDToStr(const QString& Class, qint16 Id)
{
    const QStringList pieces = Class.split(u'*');
    // The piece after the final "*" is never visited, so a text without "*" finds nothing.
    if (pieces.size() < 2)
        return QString();
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const QString idText = textBetween(piece, QStringLiteral("["), QStringLiteral("]"), 1).trimmed();
        bool ok = false;
        const double value = idText.toDouble(&ok);
        if (!ok)
            throw ScrivletTypeMismatch(QStringLiteral("GetIDToStr: \"%1\" is not a number").arg(piece));
        if (value == Id)
            return piece.left(piece.indexOf(u'['));
    }
    return QStringLiteral("不分类别");
}
