// SPDX-License-Identifier: MIT
#include "articles/ListLook.h"

#include "platform/ui/Units.h"

#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Draws each cell as usual, then its right and bottom edge, so the cells form a grid.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each cell draws only its right and bottom edges; its neighbour's right edge and the row
    // above's bottom edge close the left and top. save and restore keep the pen from reaching the
    // next cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

void SetGridLines(QTreeWidget* Lv1, bool on)
{
    // An unset "GridLines" property reads as false, so a list never given grid lines counts as
    // off.
    if (on == GridLines(Lv1))
        return;
    QAbstractItemDelegate* old = Lv1->itemDelegate();
    Lv1->setItemDelegate(on ? new GridDelegate(Lv1) : new QStyledItemDelegate(Lv1));
    // The old delegate is deleted only after the view holds the new one, which is parented to the
    // list.
    delete old;
    Lv1->setProperty("GridLines", on);
    Lv1->viewport()->update();
}

bool GridLines(const QTreeWidget* Lv1)
{
    return Lv1->property("GridLines").toBool();
}

void SetListBackColor(QTreeWidget* Lv1, quint32 bgr)
{
    QPalette pal = Lv1->palette();
    const QColor color = units::toQColor(bgr, pal);
    // Kept even while a picture covers Base, so that ClearListPicture can bring the colour back.
    Lv1->setProperty("BackColor", color);
    if (!HasListPicture(Lv1))
        pal.setColor(QPalette::Base, color);
    // AlternateBase always takes the colour, so alternating rows match the background.
    pal.setColor(QPalette::AlternateBase, color);
    Lv1->setPalette(pal);
}

bool SetListPicture(QTreeWidget* Lv1, const QString& path)
{
    // A missing or unreadable file gives a null pixmap, and nothing is touched.
    const QPixmap picture(path);
    if (picture.isNull())
        return false;
    QPalette pal = Lv1->palette();
    // The colour in use comes back when the picture goes.
    if (!Lv1->property("BackColor").isValid() && !HasListPicture(Lv1))
        Lv1->setProperty("BackColor", pal.color(QPalette::Base));
    // The texture brush is what HasListPicture detects, by its TexturePattern style.
    pal.setBrush(QPalette::Base, QBrush(picture));
    Lv1->setPalette(pal);
    return true;
}

bool HasListPicture(const QTreeWidget* Lv1)
{
    return Lv1->palette().brush(QPalette::Base).style() == Qt::TexturePattern;
}

void ClearListPicture(QTreeWidget* Lv1)
{
    if (!HasListPicture(Lv1))
        return;
    const QVariant color = Lv1->property("BackColor");
    QPalette pal = Lv1->palette();
    // For example: a colour, then a picture, then this call leaves Base as that colour again.
    pal.setColor(QPalette::Base, color.value<QColor>());
    Lv1->setPalette(pal);
}
