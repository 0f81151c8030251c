// SPDX-License-Identifier: MIT
#include "categories/TreeNodes.h"

#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace nodes {

QString Key(const QTreeWidgetItem* node)
{
    // The key lives in the Qt::UserRole data of column 0. A null node gives an empty key.
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void SetKey(QTreeWidgetItem* node, const QString& key)
{
    node->setData(0, Qt::UserRole, key);
}

std::optional<NodeKind> Kind(const QString& key)
{
    // Takes the text before the first "_", so "Board_12" gives "Board". A key with no "_" is taken
    // whole, so "Class" alone also counts as Class.
    const QString kind = key.section(QLatin1Char('_'), 0, 0);
    if (kind == QLatin1String("Tavix"))
        return NodeKind::Tavix;
    if (kind == QLatin1String("Board"))
        return NodeKind::Board;
    if (kind == QLatin1String("Class"))
        return NodeKind::Class;
    return std::nullopt;
}

QString Number(const QString& key)
{
    // "Board_12" gives "12", RootKey "Tavix_" gives an empty string, and a key without "_" also
    // gives an empty string.
    const qsizetype cut = key.indexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : key.mid(cut + 1);
}

QString Name(const QString& text)
{
    // "Notes[12]" gives "Notes". A text with no "[" is returned whole. FrmBoard refuses names
    // containing "[", so the cut cannot fall inside a name.
    const qsizetype cut = text.indexOf(QLatin1Char('['));
    return cut < 0 ? text : text.left(cut);
}

QString Text(const QString& name, qint64 num)
{
    // The inverse of Name: Text("Notes", 12) gives "Notes[12]".
    return name + QLatin1Char('[') + QString::number(num) + QLatin1Char(']');
}

QString BoardKey(qint64 id)
{
    return QStringLiteral("Board_") + QString::number(id);
}

QString ClassKey(qint64 id)
{
    return QStringLiteral("Class_") + QString::number(id);
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& key)
{
    // A linear walk over every node in display order. If two nodes share a key, the first one
    // found is returned.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (Key(*it) == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* Add(QTreeWidget* tree, const QString& parentKey, const QString& key, const QString& text,
                     Image image)
{
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : Find(tree, parentKey);
    // A non-empty parentKey with no matching node adds nothing and returns null.
    if (!parentKey.isEmpty() && !parent)
        return nullptr;
    // The new item is built with its parent or tree, which then owns it.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    SetKey(node, key);
    node->setText(0, text);
    node->setIcon(0, Icon(image));
    return node;
}

QList<QTreeWidgetItem*> All(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> all;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        all << *it;
    return all;
}

namespace {

// Small drawn pictures: a bookshelf for the root, a closed folder for categories, a page for
// sub-categories.
QPixmap drawImage(Image image, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Each picture is drawn on a 16-unit grid and scaled to the requested size.
    const qreal s = size / 16.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(0x3a, 0x4a, 0x5c), 1.0));
    switch (image) {
    case RootImage:
        p.setBrush(QColor(0x5b, 0x8d, 0xc9));
        p.drawRect(QRectF(2, 3, 3, 10));
        p.setBrush(QColor(0xd9, 0x8c, 0x4a));
        p.drawRect(QRectF(6, 4, 3, 9));
        p.setBrush(QColor(0x6a, 0xa8, 0x6a));
        p.drawRect(QRectF(10, 2, 3, 11));
        p.drawLine(QPointF(1, 13.5), QPointF(15, 13.5));
        break;
    case BoardImage: {
        QPainterPath folder;
        folder.moveTo(1.5, 4);
        folder.lineTo(6, 4);
        folder.lineTo(7.5, 5.5);
        folder.lineTo(14.5, 5.5);
        folder.lineTo(14.5, 13);
        folder.lineTo(1.5, 13);
        folder.closeSubpath();
        p.setBrush(QColor(0xf0, 0xc0, 0x4a));
        p.drawPath(folder);
        break;
    }
    case ClassImage:
        p.setBrush(QColor(0xfb, 0xfb, 0xf6));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setPen(QPen(QColor(0x8a, 0x9a, 0xac), 1.0));
        // Draws three lines on the page at y = 5, 8 and 11.
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    }
    return pm;
}

} // namespace

QIcon Icon(Image image)
{
    QIcon icon;
    // Adds 16 px and 32 px pixmaps for normal and high-density screens.
    for (int size : {16, 32})
        icon.addPixmap(drawImage(image, size));
    return icon;
}

} // namespace nodes
