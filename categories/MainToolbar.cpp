// SPDX-License-Identifier: MIT
#include "categories/MainToolbar.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>

namespace {

// An icon is made of a base picture, chosen by the key's ending, and a badge in the corner, chosen
// by the key's beginning.
enum class Base { Folder, Page, Document, None };
enum class Badge { Add, Edit, Delete, None };

void drawBase(QPainter& p, Base base)
{
    // All shapes are drawn on a 24-unit grid; iconFor scales the painter to the pixmap size.
    p.setPen(QPen(QColor(0x3a, 0x4a, 0x5c), 1.2));
    switch (base) {
    case Base::Folder: {
        QPainterPath path;
        path.moveTo(2, 7);
        path.lineTo(9, 7);
        path.lineTo(11, 9);
        path.lineTo(22, 9);
        path.lineTo(22, 21);
        path.lineTo(2, 21);
        path.closeSubpath();
        p.setBrush(QColor(0xf0, 0xc0, 0x4a));
        p.drawPath(path);
        break;
    }
    case Base::Page:
        p.setBrush(QColor(0xe8, 0xf0, 0xfa));
        p.drawRect(QRectF(4, 3, 13, 18));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(7, 12), QPointF(14, 12));
        break;
    case Base::Document:
        p.setBrush(QColor(0xfb, 0xfb, 0xf6));
        p.drawRect(QRectF(4, 2, 14, 19));
        p.setPen(QPen(QColor(0x8a, 0x9a, 0xac), 1.2));
        // Draws four text lines at y = 6, 9, 12 and 15, using the lighter pen set just above.
        for (int y = 6; y <= 15; y += 3)
            p.drawLine(QPointF(7, y), QPointF(15, y));
        break;
    case Base::None:
        break;
    }
}

void drawBadge(QPainter& p, Badge badge)
{
    if (badge == Badge::None)
        return;
    // The colours are indexed by int(badge): Add=0 is green, Edit=1 is orange and Delete=2 is red.
    // This order must match the enum. None returns earlier, so index 3 is never read.
    const QColor colours[] = {QColor(0x2f, 0x9e, 0x44), QColor(0xe0, 0x8a, 0x1e), QColor(0xc9, 0x2a, 0x2a)};
    p.setPen(Qt::NoPen);
    p.setBrush(colours[int(badge)]);
    // The badge circle covers 13–23 on both axes, over the bottom-right of the base.
    p.drawEllipse(QRectF(13, 13, 10, 10));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    switch (badge) {
    case Badge::Add:
        p.drawLine(QPointF(18, 15.5), QPointF(18, 20.5));
        p.drawLine(QPointF(15.5, 18), QPointF(20.5, 18));
        break;
    case Badge::Edit:
        p.drawLine(QPointF(15.5, 20.5), QPointF(20.5, 15.5));
        break;
    case Badge::Delete:
        p.drawLine(QPointF(15.8, 15.8), QPointF(20.2, 20.2));
        p.drawLine(QPointF(20.2, 15.8), QPointF(15.8, 20.2));
        break;
    case Badge::None:
        break;
    }
}

// Draws the picture for keys that have no base. Any key other than these four draws nothing here.
void drawSymbol(QPainter& p, const QString& key)
{
    p.setPen(QPen(QColor(0x2d, 0x4f, 0x7c), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (key == QLatin1String("Search")) {
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
    } else if (key == QLatin1String("Option")) {
        p.drawEllipse(QRectF(7, 7, 10, 10));
        // Draws eight ticks 45° apart around the centre (12,12), each from radius 7 to 9.5, as the
        // teeth of a gear.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(45.0 * i);
            p.drawLine(QPointF(0, -7), QPointF(0, -9.5));
            p.restore();
        }
    } else if (key == QLatin1String("TbAbout")) {
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawPoint(QPointF(12, 8));
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
    } else if (key == QLatin1String("TbQuit")) {
        // Angles are in sixteenths of a degree. The arc starts at 120° and spans 300°, which
        // leaves a 60° gap at the top where the vertical line is drawn.
        p.drawArc(QRectF(4, 5, 16, 16), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 12));
    }
}

QIcon iconFor(const QString& key)
{
    Base base = Base::None;
    // The base is picked by suffix: "Board" gives a folder, "Class" a page and "Code" a document.
    // For example, "AddBoard" gives a folder with a green plus, and "DelCode" a document with a
    // red cross. "Search" has neither a base nor a badge, so only its symbol is drawn.
    if (key.endsWith(QLatin1String("Board")))
        base = Base::Folder;
    else if (key.endsWith(QLatin1String("Class")))
        base = Base::Page;
    else if (key.endsWith(QLatin1String("Code")))
        base = Base::Document;
    Badge badge = Badge::None;
    if (key.startsWith(QLatin1String("Add")))
        badge = Badge::Add;
    else if (key.startsWith(QLatin1String("Edit")))
        badge = Badge::Edit;
    else if (key.startsWith(QLatin1String("Del")))
        badge = Badge::Delete;

    QIcon icon;
    // Makes a 24 px and a 48 px pixmap from the same 24-unit drawing (scale 1 and 2), so QIcon can
    // pick the sharper one on high-density screens.
    for (int size : {24, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        drawBase(p, base);
        drawBadge(p, badge);
        if (base == Base::None)
            drawSymbol(p, key);
        // The painter is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Tb1"));
    setMovable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void MainToolbar::showCommands(const QList<QAction*>& commands)
{
    for (QAction* action : commands) {
        const QString key = action->objectName();
        // An action that already has an icon keeps it; only bare actions get a drawn one.
        if (action->icon().isNull())
            action->setIcon(iconFor(key));
        addAction(action);
        // The separators follow DelCode and Option, so the grouping depends on the order the
        // commands are passed in.
        if (key == QLatin1String("DelCode") || key == QLatin1String("Option"))
            addSeparator();
    }
}
