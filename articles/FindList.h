// SPDX-License-Identifier: MIT
// The hits of a search in the article list: one page of the search statement, with the same
// columns as the list of a category, and the move of the list into search mode.
#pragma once

#include <QString>

class ArticlePane;
class FrmPage;
class QTreeWidget;

// Fills one page of the statement's rows into the list and the counts and links of `bar`; returns
// the rows added. No hits zero the counts and disable the page box and the links. A page past the
// last one shows the last page.
int ShowFindList(const QString& statement, QTreeWidget* Lv1, int page, FrmPage& bar);

// Runs a search statement: keeps it as the pane's SearchSQL, lists its first page, brings the list
// into view and sets search mode, so that the page links page through the hits.
void ShowSearch(ArticlePane& pane, const QString& statement);
