// SPDX-License-Identifier: MIT
#include "articles/FindRows.h"

#include "articles/ArticleList.h"
#include "articles/FrmPage.h"

#include <QTreeWidget>
#include <cmath>

namespace findrows {

// The file name and the page number are filled into the one pattern the list's tooltips and the
// panel both use, so the two always name an attachment hit the same way.
QString placeText(const QString& fileName, int page)
{
    return QStringLiteral("附件“%1”第 %2 页").arg(fileName).arg(page);
}

} // namespace findrows

namespace {

// The same text goes on every column, so the tip shows wherever the pointer rests on the row.
void setTip(QTreeWidgetItem* row, const QString& tip)
{
    for (int column = 0; column < row->columnCount(); ++column)
        row->setToolTip(column, tip);
}

} // namespace

int ShowFindRows(const search::Request& query, QTreeWidget* Lv1, int page, FrmPage& bar)
{
    articlelist::RowWriter writer(Lv1);
    Lv1->clear();
    const int pageSize = articlelist::PageSize();
    // A page below 1 is raised to 1 before the first query, so the store is never asked for page 0
    // or less.
    if (page < 1)
        page = 1;
    search::RowPage found = search::FindRows(query, page, pageSize);
    if (found.count == 0) {
        bar.showNoHits();
        return 0;
    }
    // Worked case: 45 hits at 20 a page give q = 2.25 and 3 pages, so a requested page 5 becomes
    // page 3 and is fetched again; q = 0.4 rounds to 0 and q = 1.6 to 2, so both leave the page
    // box enabled, while q = 1.2 disables it.
    const double q = double(found.count) / pageSize;
    const qint64 pages = qint64(std::ceil(q));
    if (page > pages) {
        page = int(pages);
        found = search::FindRows(query, page, pageSize);
    }
    for (const search::Row& row : found.rows) {
        writer.add(row.hit.id, row.hit.title, row.hit.boardId, row.hit.classId);
        if (!row.attachment)
            continue;
        // The attachment data goes on the list's last row, so it lands on this hit only while the
        // row writer appends each row at the end.
        QTreeWidgetItem* item = Lv1->topLevelItem(Lv1->topLevelItemCount() - 1);
        item->setData(0, findrows::AttachmentNameRole, row.attachment->fileName);
        item->setData(0, findrows::AttachmentPageRole, row.attachment->page);
        item->setData(0, findrows::AttachmentIdRole, row.attachment->adjunctId);
        setTip(item, findrows::placeText(row.attachment->fileName, row.attachment->page) +
                         QStringLiteral("：") + row.attachment->excerpt);
    }
    bar.showCounts(found.count, pages, found.rows.size(), page, std::nearbyint(q) != 1);
    // This runs after the attachment tips are set, so those rows keep their place text and only
    // the other rows get an excerpt.
    ShowHitTips(Lv1, query.keyword);
    return int(found.rows.size());
}

void ShowHitTips(QTreeWidget* Lv1, const QString& keyword)
{
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Lv1->topLevelItem(i);
        // A row that already has a tip in column 0 is taken as an attachment hit and keeps it.
        if (!row->toolTip(0).isEmpty())
            continue;
        const QString excerpt = search::ArticleExcerpt(row->text(0), keyword);
        // The excerpt is built from the row's column-0 text; an empty excerpt leaves the row with
        // no tip.
        if (!excerpt.isEmpty())
            setTip(row, excerpt);
    }
}
