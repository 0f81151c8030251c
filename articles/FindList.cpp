// SPDX-License-Identifier: MIT
#include "articles/FindList.h"

#include "articles/ArticleList.h"
#include "articles/FrmPage.h"

#include <QTreeWidget>
#include <cmath>

int ShowFindList(const search::Request& request, QTreeWidget* Lv1, int page, FrmPage& bar)
{
    articlelist::RowWriter rows(Lv1);
    Lv1->clear();

    const int pageSize = articlelist::PageSize();
    search::Page found = search::FindPage(request, page < 1 ? 1 : page, pageSize);
    if (found.count == 0) {
        bar.showNoHits();
        return 0;
    }
    const double q = double(found.count) / pageSize;
    const qint64 pages = qint64(std::ceil(q));
    if (page < 1)
        page = 1;
    if (page > pages) {
        // Fewer hits than when the page was chosen (articles removed meanwhile): the last page.
        page = int(pages);
        found = search::FindPage(request, page, pageSize);
    }
    for (const search::Hit& hit : found.hits)
        rows.add(hit.id, hit.title, hit.boardId, hit.classId);
    // The box is enabled unless the count rounds to one page (halves to the even number).
    bar.showCounts(found.count, pages, found.hits.size(), page, std::nearbyint(q) != 1);
    return int(found.hits.size());
}
