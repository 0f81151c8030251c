// SPDX-License-Identifier: MIT
#include "app/mainwindow/AppIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The colours shared by the mark and the splash picture.
const QColor Ink(0x1f, 0x3b, 0x5c);
const QColor Paper(0xf7, 0xf3, 0xea);
const QColor Accent(0xc8, 0x5a, 0x3a);

// A folded page with a quill stroke: the mark used for both icon and splash.
void drawMark(QPainter& p, const QRectF& r)
{
    // Every coordinate is a fraction of the width alone, so the mark expects a square rectangle
    // and ignores its height.
    const qreal w = r.width();
    QPainterPath page;
    // The page outline: its top-right corner is cut on a diagonal from 0.66w to 0.84w across and
    // 0.08w to 0.26w down, which gives the folded look.
    page.moveTo(r.left() + 0.18 * w, r.top() + 0.08 * w);
    page.lineTo(r.left() + 0.66 * w, r.top() + 0.08 * w);
    page.lineTo(r.left() + 0.84 * w, r.top() + 0.26 * w);
    page.lineTo(r.left() + 0.84 * w, r.top() + 0.92 * w);
    page.lineTo(r.left() + 0.18 * w, r.top() + 0.92 * w);
    page.closeSubpath();
    // Pen widths have a floor: at 16 pixels, 0.04 × 16 = 0.64, so the outline is drawn 1 pixel
    // wide.
    p.setPen(QPen(Ink, qMax(1.0, w * 0.04)));
    p.setBrush(Paper);
    p.drawPath(page);
    p.setPen(QPen(Ink.lighter(160), qMax(1.0, w * 0.035), Qt::SolidLine, Qt::RoundCap));
    // Four text lines, 0.13w apart from 0.38w down; the last ends at 0.55w instead of 0.72w, like
    // the short last line of a paragraph.
    for (int i = 0; i < 4; ++i) {
        const qreal y = r.top() + (0.38 + 0.13 * i) * w;
        p.drawLine(QPointF(r.left() + 0.30 * w, y), QPointF(r.left() + (i == 3 ? 0.55 : 0.72) * w, y));
    }
    // The accent stroke runs past the page's right edge at 0.84w to 0.95w, with a minimum width of
    // 1.5.
    p.setPen(QPen(Accent, qMax(1.5, w * 0.07), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + 0.52 * w, r.top() + 0.80 * w),
               QPointF(r.left() + 0.95 * w, r.top() + 0.30 * w));
}

} // namespace

QIcon AppIcon()
{
    QIcon icon;
    // One pixmap is drawn for each common size so that QIcon can choose the closest one instead of
    // scaling a single image.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        drawMark(p, QRectF(0, 0, size, size));
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap SplashPicture(qreal devicePixelRatio)
{
    const QSize size(480, 270);
    // The pixmap holds the size times the ratio in real pixels, while setDevicePixelRatio keeps
    // the drawing in 480×270 logical units. A ratio of 2 gives 960×540 pixels.
    QPixmap pm(size * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x24, 0x45, 0x6b));
    sky.setColorAt(1, QColor(0x12, 0x24, 0x3a));
    p.fillRect(QRect(QPoint(0, 0), size), sky);

    // The mark is 120 units square, placed left of the title and vertically centred in the
    // 270-unit height.
    drawMark(p, QRectF(40, 70, 120, 120));

    QFont title(p.font());
    title.setPointSizeF(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Paper);
    p.drawText(QRectF(185, 80, 280, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Scrivora"));

    // The line font starts from the bold title font, so bold is switched off explicitly.
    QFont line(p.font());
    line.setPointSizeF(13);
    line.setBold(false);
    p.setFont(line);
    p.setPen(Paper.darker(115));
    p.drawText(QRectF(188, 140, 280, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("个人文章收藏管理"));
    p.setPen(Accent);
    p.drawLine(QPointF(188, 178), QPointF(420, 178));
    return pm;
}
