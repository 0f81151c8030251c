// SPDX-License-Identifier: MIT
#include "platform/report/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace report {
namespace {

// This palette is shared by every icon: ink for outlines, paper for sheet fills and accent for
// arrows and zoom signs.
const QColor Ink(0x33, 0x44, 0x55);
const QColor Paper(0xfb, 0xfb, 0xf6);
const QColor Accent(0x2a, 0x6f, 0xc9);

// Draws a sheet with ruled text lines every 3 px, starting 4 px below the top and stopping 2 px
// short of the bottom. A rectangle at top 3 with height 18 gets lines at y 7, 10, 13 and 16.
void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xb6), 1));
    for (double y = r.top() + 4; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// The sign picks the glyph inside the glass: 0 draws none, a negative value a minus and a positive
// value a plus.
void lens(QPainter& p, int sign)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(QColor(0xdd, 0xee, 0xff));
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    p.setPen(QPen(Accent, 2));
    // The horizontal bar is shared by both zoom icons; only a positive sign adds the vertical bar
    // that turns it into a plus.
    if (sign != 0)
        p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (sign > 0)
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

// A straight arrow serves the page-step tools. A curved arrow serves back and forward, and its
// head sits higher, at y 8.
void arrow(QPainter& p, bool left, bool curved)
{
    p.setPen(QPen(Accent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (curved) {
        QPainterPath path;
        path.moveTo(left ? 19 : 5, 18);
        // The curve starts low on one side at y 18 and bends up to the opposite side at y 8, which
        // is where the head is drawn.
        path.cubicTo(left ? 19 : 5, 8, left ? 12 : 12, 7, left ? 5 : 19, 8);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    }
    // The two head strokes run from the tip 5 px back horizontally and 5 px up and down.
    const double tip = left ? 5 : 19;
    const double back = left ? 10 : 14;
    const double y = curved ? 8 : 12;
    p.drawLine(QPointF(tip, y), QPointF(back, y - 5));
    p.drawLine(QPointF(tip, y), QPointF(back, y + 5));
}

} // namespace

QIcon DrawToolIcon(ToolIcon kind)
{
    // Every coordinate in this file assumes this 24×24 canvas; the transparent fill keeps the
    // undrawn area see-through.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case ToolIcon::Contents:
        page(p, QRectF(5, 3, 14, 18));
        break;
    case ToolIcon::Print:
        p.setPen(QPen(Ink, 1.2));
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(0xb8, 0xc4, 0xd0));
        p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
        p.setBrush(Paper);
        // The sheet coming out is drawn after the body, so it overlaps the body's lower edge.
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case ToolIcon::Copy:
        page(p, QRectF(3, 3, 11, 14));
        page(p, QRectF(9, 7, 11, 14));
        break;
    case ToolIcon::Find:
        lens(p, 0);
        break;
    case ToolIcon::SinglePage:
        page(p, QRectF(6, 3, 12, 18));
        break;
    case ToolIcon::MultiplePages:
        // The four small sheets form a 2×2 grid with a 2 px gap.
        page(p, QRectF(2, 3, 9, 8));
        page(p, QRectF(13, 3, 9, 8));
        page(p, QRectF(2, 13, 9, 8));
        page(p, QRectF(13, 13, 9, 8));
        break;
    case ToolIcon::ZoomOut:
        lens(p, -1);
        break;
    case ToolIcon::ZoomIn:
        lens(p, 1);
        break;
    case ToolIcon::PreviousPage:
        arrow(p, true, false);
        break;
    case ToolIcon::NextPage:
        arrow(p, false, false);
        break;
    case ToolIcon::Back:
        arrow(p, true, true);
        break;
    case ToolIcon::Forward:
        arrow(p, false, true);
        break;
    case ToolIcon::SaveAs:
        p.setPen(QPen(Ink, 1.2));
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(0xdd, 0xe4, 0xec));
        p.drawRect(QRectF(6, 13, 12, 8));
        break;
    case ToolIcon::Close:
        p.setPen(QPen(QColor(0xc9, 0x2a, 0x2a), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    // The painter is ended before QIcon takes the pixmap, so all drawing has been finished by
    // then.
    p.end();
    return QIcon(pixmap);
}

} // namespace report
