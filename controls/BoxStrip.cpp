// SPDX-License-Identifier: MIT
#include "controls/BoxStrip.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace boxstrip {

namespace {

// Colours for one look; ring stays an invalid default QColor for looks without the inner
// highlight, which drawCell tests to skip it.
struct LookColors
{
    QColor border;
    QColor fillTop;
    QColor fillBottom;
    QColor ring; // inner highlight ring; invalid for none
    QColor mark;
};

// Any look other than Hover, Pressed or Disabled, Normal included, gets the default colours.
LookColors colorsFor(int look)
{
    switch (look) {
    case Hover:
        return {QColor(0x1C, 0x51, 0x80), QColor(0xFF, 0xFF, 0xFF), QColor(0xE6, 0xEE, 0xF6),
                QColor(0xF8, 0xB3, 0x30), QColor(0x21, 0xA1, 0x21)};
    case Pressed:
        return {QColor(0x1C, 0x51, 0x80), QColor(0xB0, 0xB0, 0xA7), QColor(0xE3, 0xE1, 0xD4), QColor(),
                QColor(0x1A, 0x80, 0x1A)};
    case Disabled:
        return {QColor(0xCA, 0xC8, 0xBB), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(),
                QColor(0xCA, 0xC8, 0xBB)};
    default:
        return {QColor(0x1C, 0x51, 0x80), QColor(0xDC, 0xDC, 0xD7), QColor(0xFF, 0xFF, 0xFF), QColor(),
                QColor(0x21, 0xA1, 0x21)};
    }
}

void drawCell(QPainter& painter, const QRectF& box, int value, int look)
{
    const LookColors c = colorsFor(look);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, c.fillTop);
    fill.setColorAt(1, c.fillBottom);
    // The whole cell is filled with the border colour first; the gradient then covers all but a
    // one-pixel margin, and that margin is the border.
    painter.fillRect(box, c.border);
    painter.fillRect(box.adjusted(1, 1, -1, -1), fill);
    if (c.ring.isValid()) {
        const QRectF ring = box.adjusted(1, 1, -1, -1);
        QPen pen(c.ring, 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The ring rectangle is inset once more so the 2-pixel pen, centred on the path, stays
        // inside the border.
        painter.drawRect(ring.adjusted(1, 1, -1, -1));
    }
    // Value 1 strokes a tick and value 2 fills a square inset 3.5 on each side; value 0 draws no
    // mark. Antialiasing is switched off again so the fills of later cells stay crisp.
    if (value == 1) {
        QPainterPath tick;
        tick.moveTo(box.left() + 3.0, box.top() + 6.5);
        tick.lineTo(box.left() + 5.5, box.top() + 9.0);
        tick.lineTo(box.left() + 10.0, box.top() + 4.0);
        QPen pen(c.mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.strokePath(tick, pen);
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else if (value == 2) {
        painter.fillRect(box.adjusted(3.5, 3.5, -3.5, -3.5), c.mark);
    }
}

QPixmap render(qreal dpr)
{
    // Size in device pixels: CellPx is 195 / 15 = 13, so 12 cells at ratio 2 give 312 × 26;
    // setting the ratio keeps the painter's coordinates in logical pixels.
    QPixmap pixmap(QSize(CellPx * CellCount, CellPx) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int index = 0; index < CellCount; ++index)
        drawCell(painter, QRectF(index * CellPx, 0, CellPx, CellPx), index / 4, index % 4);
    return pixmap;
}

} // namespace

QPixmap strip(qreal devicePixelRatio)
{
    // QPixmapCache rather than a static: pixmaps must not outlive the application object.
    const QString key = QStringLiteral("scrivora-boxstrip-%1").arg(qRound(devicePixelRatio * 100));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = render(devicePixelRatio);
        // Should the cache evict the strip, the next call simply renders it again.
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QPixmap cell(int index, qreal devicePixelRatio)
{
    if (index < 0 || index >= CellCount)
        return {};
    const QPixmap whole = strip(devicePixelRatio);
    // The cut is made in device pixels: at ratio 1.5 a side is qRound(19.5) = 20, and cell 3
    // starts at qRound(3 × 13 × 1.5) = qRound(58.5) = 59.
    const int side = qRound(CellPx * devicePixelRatio);
    QPixmap one = whole.copy(qRound(index * CellPx * devicePixelRatio), 0, side, side);
    // The ratio is set on the copy so it paints at CellPx logical pixels.
    one.setDevicePixelRatio(devicePixelRatio);
    return one;
}

} // namespace boxstrip
