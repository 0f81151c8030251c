// SPDX-License-Identifier: MIT
// The hits of a search in the article list: one page of what the search asked for, with the same
// columns as the list of a category.
#pragma once

#include "store/SearchStore.h"

class FrmPage;
class QTreeWidget;

// Fills one page of the request's hits into the list and the counts and links of `bar`; returns
// the rows added. No hits zero the counts and disable the page box and the links. A page past the
// last one shows the last page.
int ShowFindList(const search::Request& request, QTreeWidget* Lv1, int page, FrmPage& bar);
