// SPDX-License-Identifier: MIT
#include "articles/ArticleList.h"

#include "articles/FrmPage.h"
#include "articles/Tag.h"
#include "categories/CategoryModel.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/Units.h"
#include "store/ArticleStore.h"
#include "store/DataAccess.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cmath>
#include <limits>

namespace articlelist {

QIcon ArticleIcon()
{
    static const QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(0x4a, 0x5a, 0x6c));
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        p.setPen(QColor(0x5b, 0x8d, 0xc9));
        for (int y = 4; y <= 11; y += 2)
            p.drawLine(5, y, 11, y);
        return QIcon(pm);
    }();
    return icon;
}

int PageSize()
{
    return Settings::instance().pageSize();
}

QString NameOfID(const QString& list, qint64 id)
{
    const QString fallback = QStringLiteral("不分类别");
    // Names from an older file may hold "*" or brackets, which the library reads as separators
    // (failing, or giving another entry's name); such a list is read leniently here instead.
    static const QRegularExpression wellFormed(QStringLiteral("^([^*\\[\\]]*\\[\\d+\\]\\*)*$"));
    if (id >= std::numeric_limits<qint16>::min() && id <= std::numeric_limits<qint16>::max() &&
        wellFormed.match(list).hasMatch()) {
        const QString name = Global::Lib().GetIDToStr(list, qint16(id));
        return name.isEmpty() ? fallback : name;
    }
    // Each entry ends in "[" digits "]*"; whatever stands before that, back to the previous
    // entry, is the name.
    static const QRegularExpression entryEnd(QStringLiteral("\\[(\\d+)\\]\\*"));
    qsizetype start = 0;
    for (auto it = entryEnd.globalMatch(list); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).toLongLong() == id)
            return list.mid(start, m.capturedStart() - start);
        start = m.capturedEnd();
    }
    return fallback;
}

RowWriter::RowWriter(QTreeWidget* Lv1) : Lv1_(Lv1), icon_(ArticleIcon()), titleColor_(units::toQColor(65535))
{
    BuildNameLists(boardList_, classList_);
}

void RowWriter::add(const QString& id, const QString& title, qint64 boardId, qint64 classId)
{
    auto* row = new QTreeWidgetItem(Lv1_);
    row->setText(0, id);
    row->setIcon(0, icon_);
    row->setText(1, title);
    row->setForeground(1, titleColor_);
    row->setData(2, BoardIdRole, boardId);
    row->setData(2, ClassIdRole, classId);
    writeCategory(row);
}

void RowWriter::writeCategory(QTreeWidgetItem* row) const
{
    row->setText(2, NameOfID(boardList_, row->data(2, BoardIdRole).toLongLong()) + QStringLiteral(" - ") +
                        NameOfID(classList_, row->data(2, ClassIdRole).toLongLong()));
}

} // namespace articlelist

void SetupArticleList(QTreeWidget* Lv1)
{
    Lv1->setColumnCount(3);
    Lv1->setRootIsDecorated(false);
    Lv1->setUniformRowHeights(true);
    Lv1->setAllColumnsShowFocus(true);
    Lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    Lv1->setSortingEnabled(false);
    // The titles are drawn in yellow; the list's own colours are dark so that they read well.
    QPalette pal = Lv1->palette();
    pal.setColor(QPalette::Base, QColor(0x24, 0x33, 0x44));
    pal.setColor(QPalette::AlternateBase, QColor(0x2c, 0x3d, 0x50));
    pal.setColor(QPalette::Text, QColor(0xe8, 0xee, 0xf4));
    Lv1->setPalette(pal);
    QTreeWidgetItem* header = Lv1->headerItem();
    const struct
    {
        const char* text;
        const char* key;
    } columns[] = {{"编号", "ID"}, {"标题", "Title"}, {"类别", ""}};
    for (int c = 0; c < 3; ++c) {
        const QString text = QString::fromUtf8(columns[c].text);
        header->setText(c, text);
        header->setData(c, articlelist::KeyRole, QString::fromLatin1(columns[c].key));
        header->setData(c, articlelist::TagRole, text);
    }
    Lv1->header()->setSectionsClickable(true);
    Lv1->setColumnWidth(0, 150);
    Lv1->setColumnWidth(1, 300);
    SetTag(Lv1, QStringLiteral("0"));
    Lv1->setProperty("SortOrder", int(Qt::AscendingOrder));
}

int ShowList(const QString& first, const QString& second, QTreeWidget* Lv1, int page, FrmPage& bar)
{
    DataAccess operation;
    articlelist::RowWriter rows(Lv1);

    const qint64 firstId = first.trimmed().toLongLong();
    const qint64 secondId = second.trimmed().toLongLong();
    const int pageSize = articlelist::PageSize();
    // A page below 1 (an empty or zero box) is read as the first page, never as rows before the first.
    if (page < 1)
        page = 1;
    const ArticlePage found = ArticleStore::listPage(firstId, secondId, page, pageSize);
    const long count = found.total;
    if (firstId == 0 && secondId == 0)
        bar.setCodeTotal(count);
    if (count == 0) {
        // Counts left from the list before would describe articles that are not shown.
        bar.ShowEmpty();
        return 0;
    }
    const double q = double(count) / pageSize;
    const double r = std::nearbyint(q); // halves to the even number
    int added = 0;
    for (const ArticleListRow& article : found.rows) {
        rows.add(article.id, article.title, article.boardId, article.classId);
        ++added;
    }
    bar.showCounts(count, q > r ? qint64(r) + 1 : qint64(r), added, page, r >= 1);
    return added;
}

void RefreshCategoryColumn(QTreeWidget* Lv1)
{
    DataAccess operation;
    const articlelist::RowWriter rows(Lv1);
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        rows.writeCategory(Lv1->topLevelItem(i));
}

void ShowCodeTotal(FrmPage& bar)
{
    bar.setCodeTotal(ArticleStore::count());
}

void SortArticleList(QTreeWidget* Lv1, int column)
{
    QTreeWidgetItem* header = Lv1->headerItem();
    for (int c = 0; c < Lv1->columnCount(); ++c)
        header->setText(c, header->data(c, articlelist::TagRole).toString());
    auto order = Qt::SortOrder(Lv1->property("SortOrder").toInt());
    const int index = column + 1; // header indexes count from 1
    if (Tag(Lv1).toInt() == index)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setText(column, header->data(column, articlelist::TagRole).toString() +
                                (order == Qt::DescendingOrder ? QStringLiteral(" ▽") : QStringLiteral(" △")));
    SetTag(Lv1, QString::number(index));
    Lv1->setProperty("SortOrder", int(order));
    // One sort now; rows added later stay where they are put.
    Lv1->sortItems(column, order);
}
