// SPDX-License-Identifier: MIT
// Searching the articles: what a search asks for (a Request, made by the search panel and kept by
// the list while it pages through the hits), the statement the store makes of it, and its pages.
// The statement is built by concatenation, as every statement of the program is; the keyword goes
// in through sql::text, so even a keyword that did not pass ChkStr cannot change its meaning.
#pragma once

#include <QList>
#include <QString>

namespace jet {
class Recordset;
}

namespace search {

enum class Field { Title, Content, All }; // 标题, 内容, 全部

struct Request
{
    QString keyword; // after ChkStr
    Field field = Field::Title;
    bool fuzzy = true;  // substring match instead of equality
    qint64 boardId = 0; // 0: every category
    qint64 classId = 0; // 0: every sub-category
    bool byBoard = false;
    bool byClass = false;
    // Where to look: the field above, and with "包括附件" the text read from the articles'
    // attachments as well (FindRows in AttachmentSearch.h); without `fields` only the attachments.
    bool fields = true;
    bool attachments = false;
};

// "Select * FROM [Article] WHERE " + the condition of the request.
QString Statement(const Request& request);

struct Hit
{
    QString id;
    QString title;
    qint64 boardId = 0;
    qint64 classId = 0;
};

struct Page
{
    long count = 0;  // rows of the whole statement
    QList<Hit> hits; // the rows of the asked page, at most pageSize
};

// Opens the statement of `request` (server-side, static, read-only) and reads one page of it;
// page 1 is the first. A page past the end gives no hits. Only the articles' own field is searched
// here, whatever `attachments` says.
Page FindPage(const Request& request, int page, int pageSize);
// The same page of a recordset of the request's statement that the caller opened.
Page ReadPage(jet::Recordset& rs, int page, int pageSize);

} // namespace search
