// SPDX-License-Identifier: MIT
#include "articles/FindList.h"

#include "articles/ArticleList.h"
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "categories/CategoryModel.h"
#include "platform/ui/Units.h"
#include "store/DataError.h"
#include "store/SearchStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <cmath>

#include "articles/LinkLabel.h"

int ShowFindList(const QString& statement, QTreeWidget* Lv1, int page, FrmPage& bar)
{
    using articlelist::NameOfID;
    QString boardList, classList;
    BuildNameLists(boardList, classList);
    Lv1->clear();

    const int pageSize = articlelist::PageSize();
    search::Page found = search::FindPage(statement, page < 1 ? 1 : page, pageSize);
    if (found.count == 0) {
        for (QLabel* count : {bar.LbRecordNum, bar.LbPage, bar.Lbl_NowPage})
            count->setText(QStringLiteral("0"));
        bar.Txt_Page->setEnabled(false);
        for (LinkLabel* link : {bar.Lbl_FirstPage, bar.Lbl_PreviousPage, bar.Lbl_NextPage, bar.Lbl_LastPage})
            link->setEnabled(false);
        return 0;
    }
    const double q = double(found.count) / pageSize;
    const qint64 pages = qint64(std::ceil(q));
    if (page < 1)
        page = 1;
    if (page > pages) {
        // Fewer hits than when the page was chosen (articles removed meanwhile): the last page.
        page = int(pages);
        found = search::FindPage(statement, page, pageSize);
    }
    bar.LbRecordNum->setText(QString::number(found.count));
    bar.Txt_Page->setEnabled(std::nearbyint(q) != 1); // halves to the even number
    bar.LbPage->setText(QString::number(pages));

    const QIcon icon = articlelist::ArticleIcon();
    const QColor titleColor = units::toQColor(65535);
    for (const search::Hit& hit : found.hits) {
        auto* row = new QTreeWidgetItem(Lv1);
        row->setText(0, hit.id);
        row->setIcon(0, icon);
        row->setText(1, hit.title);
        row->setForeground(1, titleColor);
        row->setText(2, NameOfID(boardList, hit.boardId) + QStringLiteral(" - ") +
                            NameOfID(classList, hit.classId));
    }
    bar.Lbl_NowPage->setText(QString::number(found.hits.size()));
    bar.Page(page);
    return int(found.hits.size());
}

void ShowSearch(ArticlePane& pane, const QString& statement)
{
    pane.SearchSQL = statement;
    const bool listed = RunDataCommand([&] { ShowFindList(statement, pane.Lv1, 1, *pane.pageBar); },
                                       pane.window()->windowTitle());
    pane.ShowFra(pane.content, pane.closedLeft(), true);
    pane.SearchMode = listed;
}
