// SPDX-License-Identifier: MIT
#include "store/AttachmentSearch.h"

#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QSet>

#include <climits>
#include <map>

namespace search {

namespace {

// The condition of the request's categories, with a leading " AND " when there is one.
QString boardCondition(const Request& r)
{
    QString s;
    if (r.byBoard)
        s += QStringLiteral(" AND (BoardID=") + QString::number(r.boardId) + QStringLiteral(")");
    if (r.byClass)
        s += QStringLiteral(" AND (ClassID=") + QString::number(r.classId) + QStringLiteral(")");
    return s;
}

// The article row of an attachment hit when it lies in the request's categories.
std::optional<Hit> articleOf(const QString& id, const Request& r)
{
    auto rs = DataAccess::Open(QStringLiteral("Select * FROM [Article] WHERE (ID=") + sql::text(id) +
                                   QStringLiteral(")") + boardCondition(r),
                               jet::adUseClient, jet::adLockReadOnly);
    if (rs->Eof())
        return std::nullopt;
    return Hit{FieldText(*rs, "ID"), FieldText(*rs, "Title"), FieldInt(*rs, "BoardID"),
               FieldInt(*rs, "ClassID")};
}

bool articleMatches(const QString& id, const Request& r)
{
    auto rs =
        DataAccess::Open(Statement(r) + QStringLiteral(" AND (ID=") + sql::text(id) + QStringLiteral(")"),
                         jet::adUseClient, jet::adLockReadOnly);
    return !rs->Eof();
}

// Every attachment with a page that holds the keyword, in the order of the attachments, with the
// first such page; its name and excerpt are left for describe(). The pages come from the text
// index, and only their small fields are read.
QList<AttachmentHit> attachmentsHolding(const QString& keyword)
{
    DataAccess access;
    if (keyword.isEmpty() || !attachtext::tablePresent())
        return {};
    // Without an order the engine answers from the index alone; the pages are put in the order
    // of their attachments here.
    auto rs =
        DataAccess::Open(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE (Body Like ") +
                             sql::text(QLatin1Char('%') + keyword + QLatin1Char('%')) + QStringLiteral(")"),
                         jet::adUseServer, jet::adLockReadOnly);
    std::map<qint64, AttachmentHit> byAttachment;
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint64 adjunct = FieldInt(*rs, "AdjunctID");
        const int page = int(FieldInt(*rs, "Page")) + 1;
        const auto known = byAttachment.find(adjunct);
        if (known != byAttachment.end())
            known->second.page = std::min(known->second.page, page);
        else
            byAttachment.emplace(adjunct,
                                 AttachmentHit{FieldText(*rs, "StrID"), adjunct, QString(), page, QString()});
    }
    QList<AttachmentHit> hits;
    hits.reserve(qsizetype(byAttachment.size()));
    for (auto& [id, hit] : byAttachment)
        hits.append(std::move(hit));
    return hits;
}

// Fills in the attachment's name and the excerpt of its page.
void describe(AttachmentHit& h, const QString& keyword)
{
    DataAccess access;
    auto row = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentText] WHERE AdjunctID=") +
                           QString::number(h.adjunctId));
    if (!row->Eof())
        h.fileName = FieldText(*row, "FileName");
    auto page = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE AdjunctID=") +
                            QString::number(h.adjunctId) + QStringLiteral(" AND Page=") +
                            QString::number(h.page - 1));
    if (!page->Eof())
        h.excerpt = Excerpt(FieldText(*page, "Body"), keyword);
}

// The IDs of the articles whose own field holds the keyword, among `candidates`: one look-up
// per candidate when there are few, else the request's own statement read once.
QSet<QString> matchingArticles(const Request& q, const QList<AttachmentHit>& candidates)
{
    constexpr qsizetype FewCandidates = 64;
    QSet<QString> out;
    if (candidates.size() <= FewCandidates) {
        for (const AttachmentHit& a : candidates)
            if (articleMatches(a.articleId, q))
                out.insert(a.articleId);
        return out;
    }
    auto rs = DataAccess::Open(Statement(q), jet::adUseServer, jet::adLockReadOnly);
    for (; !rs->Eof(); rs->MoveNext())
        out.insert(FieldText(*rs, "ID"));
    return out;
}

// The articles found only through their attachments, in the order of the attachments: for each,
// its first attachment that holds the keyword. The article rows themselves are read by the caller
// for the rows it shows, unless the request's categories narrow the hits, which needs them all.
QList<Row> attachmentRows(const Request& q)
{
    QList<AttachmentHit> firstOfArticle;
    QSet<QString> seen;
    for (const AttachmentHit& a : attachmentsHolding(q.keyword))
        if (!seen.contains(a.articleId)) {
            seen.insert(a.articleId);
            firstOfArticle.append(a);
        }
    const QSet<QString> byField = q.fields ? matchingArticles(q, firstOfArticle) : QSet<QString>();
    QList<Row> rows;
    for (const AttachmentHit& a : std::as_const(firstOfArticle)) {
        if (byField.contains(a.articleId))
            continue;
        if (q.byBoard || q.byClass) {
            if (std::optional<Hit> hit = articleOf(a.articleId, q))
                rows.append({*hit, a});
        } else {
            // The text of an attachment goes in the same operation as its article, so the article
            // is there.
            rows.append({Hit{a.articleId, QString(), 0, 0}, a});
        }
    }
    return rows;
}

} // namespace

QList<AttachmentHit> FindInAttachments(const QString& keyword)
{
    QList<AttachmentHit> hits = attachmentsHolding(keyword);
    for (AttachmentHit& h : hits)
        describe(h, keyword);
    return hits;
}

RowPage FindRows(const Request& q, int page, int pageSize)
{
    RowPage out;
    DataAccess access;
    if (page < 1)
        page = 1;
    const int size = pageSize > 0 ? pageSize : INT_MAX;
    const qint64 skip = qint64(page - 1) * size;

    long articleCount = 0;
    if (q.fields) {
        Page first = FindPage(q, page, size);
        articleCount = first.count;
        for (const Hit& hit : first.hits)
            out.rows.append({hit, std::nullopt});
    }
    const QList<Row> fromAttachments = q.attachments ? attachmentRows(q) : QList<Row>();
    out.count = articleCount + long(fromAttachments.size());
    for (qint64 i = std::max<qint64>(0, skip - articleCount);
         out.rows.size() < size && i < fromAttachments.size(); ++i) {
        Row row = fromAttachments.at(i);
        if (!q.byBoard && !q.byClass)
            if (std::optional<Hit> hit = articleOf(row.hit.id, q))
                row.hit = *hit;
        describe(*row.attachment, q.keyword);
        out.rows.append(row);
    }
    return out;
}

QString Excerpt(const QString& text, const QString& keyword, int around)
{
    qsizetype at = keyword.isEmpty() ? -1 : text.indexOf(keyword, 0, Qt::CaseInsensitive);
    qsizetype from = 0;
    qsizetype to = std::min<qsizetype>(text.size(), 2 * around);
    if (at >= 0) {
        from = std::max<qsizetype>(0, at - around);
        to = std::min<qsizetype>(text.size(), at + keyword.size() + around);
    }
    QString piece = text.mid(from, to - from).simplified();
    if (from > 0)
        piece.prepend(QChar(u'…'));
    if (to < text.size())
        piece.append(QChar(u'…'));
    return piece;
}

QString ArticleExcerpt(const QString& articleId, const QString& keyword)
{
    DataAccess access;
    auto rs = access.Read(QStringLiteral("Select * FROM [Article] WHERE ID=") + sql::text(articleId));
    if (rs->Eof())
        return {};
    const QString title = FieldText(*rs, "Title");
    if (title.contains(keyword, Qt::CaseInsensitive))
        return Excerpt(title, keyword);
    return Excerpt(FieldText(*rs, "Content"), keyword);
}

} // namespace search
