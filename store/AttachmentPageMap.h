// SPDX-License-Identifier: MIT
// What a search of the attachments' text needs of each page row it finds: the attachment, the
// page and the article. A common keyword is found on tens of thousands of pages; reading those
// rows one by one would cost far more than finding them, so the small fields of every page row
// are kept in memory, by the row's ID, and only rows not seen before are read.
//
// That is sound because a page row is written once and never changed (AttachmentText.h stores a
// page by adding a row and removes text by deleting rows) and the engine never gives an ID twice
// in one file. What is kept belongs to one connection of the engine (one file) and is dropped when
// searches read through another; while the connection holds changes not yet committed, the rows
// are read for the one search and not kept.
//
// The row of each article in the Article table is kept beside them, so that the articles a search
// finds through their attachments are told apart from those its statement finds by comparing row
// identities instead of reading rows. An article's row may change (removed and stored again) and a
// row identity may pass to another article after a removal, so those are kept only while the
// engine's change stamp of the file stays the same, and read again in one pass after any change.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace search {

struct PageEntry
{
    std::int64_t id = 0; // the page row's ID
    std::int64_t adjunctId = 0;
    int page = 0;    // 0-based, as stored
    int article = 0; // index into PageHits::articles
};

struct PageHits
{
    std::vector<PageEntry> pages; // in the order of the rows' IDs
    QStringList articles;         // article IDs, each once, in the order first read
    // With ArticleRows::Read: the identity of each article's row in the Article table (as
    // jet::Recordset::RowIdentities gives it), -1 for an article that is not there.
    std::vector<std::int64_t> articleRows;
};

enum class ArticleRows { Skip, Read };

// The page rows whose text holds the keyword (as "Body Like '%keyword%'" finds them).
PageHits PagesHolding(const QString& keyword, ArticleRows rows = ArticleRows::Skip);

} // namespace search
