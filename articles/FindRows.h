// SPDX-License-Identifier: MIT
// The hits of a search that includes attachments, in the article list: one page of them with the
// list's usual columns. A row found through an attachment names it and its page in the row's
// tooltip, with the words around the hit; every other row's tooltip shows the words around the
// keyword in its title or content.
#pragma once

#include "store/AttachmentSearch.h"

#include <QString>

class FrmPage;
class QTreeWidget;
class QTreeWidgetItem;

namespace findrows {
// Row data of a hit in an attachment.
inline constexpr int AttachmentNameRole = Qt::UserRole + 20;
inline constexpr int AttachmentPageRole = Qt::UserRole + 21;
inline constexpr int AttachmentIdRole = Qt::UserRole + 22;

// "附件“name”第 n 页", the place of an attachment hit as the list and the panel name it.
QString placeText(const QString& fileName, int page);
} // namespace findrows

// Fills one page of the hits and the counts and links of `bar`; returns the rows added. A page past
// the last one shows the last page.
int ShowFindRows(const search::Request& query, QTreeWidget* Lv1, int page, FrmPage& bar);

// The words around `keyword` as the tooltip of every row that has none yet.
void ShowHitTips(QTreeWidget* Lv1, const QString& keyword);
