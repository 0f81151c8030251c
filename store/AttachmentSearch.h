// SPDX-License-Identifier: MIT
// Searches that reach the text of attachments as well as the articles' own fields. The hits are
// articles, as in every search: first the articles whose own field holds the keyword, as the
// search statement lists them, then the articles that hold it only in an attachment, each naming
// the first such attachment and the page of its first hit. The category and sub-category of the
// request narrow both. The text of an attachment is always searched for the keyword anywhere in
// it (a file's text is never one value to be equal to), letter case ignored as in the fields.
#pragma once

#include "store/SearchStore.h"

#include <QList>
#include <optional>

namespace search {

struct AttachmentHit
{
    QString articleId;
    qint64 adjunctId = 0;
    QString fileName;
    int page = 1;    // 1-based page of the first hit in the attachment
    QString excerpt; // a few words around the first hit
};

struct Row
{
    Hit hit;
    std::optional<AttachmentHit> attachment; // set when the article is found through an attachment
};

struct RowPage
{
    long count = 0;
    QList<Row> rows;
};

// What is read of an attachment hit beyond its place: the excerpt of its page as well, or not.
enum class Detail { WithExcerpts, PlacesOnly };

// One page of the hits of the request's field and, with `attachments`, of the attachments' text
// (page 1 is the first; pageSize 0 gives every hit on one page).
RowPage FindRows(const Request& request, int page, int pageSize, Detail detail = Detail::WithExcerpts);

// Every attachment whose text holds the keyword, in the order they were stored; the hits of
// attachments whose article is gone are left out.
QList<AttachmentHit> FindInAttachments(const QString& keyword);

// The text around the first place `keyword` occurs in `text` (letter case ignored), on one
// line, with "…" where it was cut; the start of the text when the keyword is not there.
QString Excerpt(const QString& text, const QString& keyword, int around = 24);

// The text of an article's field the excerpt of a hit is taken from: its title when that holds
// the keyword, else its content.
QString ArticleExcerpt(const QString& articleId, const QString& keyword);

} // namespace search
