// SPDX-License-Identifier: MIT
#include "store/AttachmentSearch.h"

#include "store/AttachmentPageMap.h"
#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <limits>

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

// The pages that hold the keyword; none when there is no keyword or no table of pages.
PageHits pagesHolding(const QString& keyword)
{
    DataAccess access;
    if (keyword.isEmpty() || !attachtext::tablePresent())
        return {};
    return PagesHolding(keyword);
}

// Every attachment with a page that holds the keyword, in the order of the attachments, with the
// first such page; its name and excerpt are left for describe().
QList<AttachmentHit> attachmentsHolding(const QString& keyword)
{
    PageHits found = pagesHolding(keyword);
    std::sort(found.pages.begin(), found.pages.end(), [](const PageEntry& a, const PageEntry& b) {
        return std::pair(a.adjunctId, a.page) < std::pair(b.adjunctId, b.page);
    });
    QList<AttachmentHit> hits;
    for (const PageEntry& p : found.pages)
        if (hits.isEmpty() || hits.last().adjunctId != p.adjunctId)
            hits.append(
                AttachmentHit{found.articles.at(p.article), p.adjunctId, QString(), p.page + 1, QString()});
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
QSet<QString> matchingArticles(const Request& q, const QStringList& candidates)
{
    constexpr qsizetype FewCandidates = 64;
    QSet<QString> out;
    if (candidates.size() <= FewCandidates) {
        for (const QString& id : candidates)
            if (articleMatches(id, q))
                out.insert(id);
        return out;
    }
    auto rs = DataAccess::Open(Statement(q), jet::adUseServer, jet::adLockReadOnly);
    for (; !rs->Eof(); rs->MoveNext())
        out.insert(FieldText(*rs, "ID"));
    return out;
}

// An article found only through its attachments, with its first attachment that holds the
// keyword and the first page of that attachment that does.
struct FoundArticle
{
    QString articleId;
    std::int64_t adjunctId = 0;
    int page = 0; // 0-based
};

// The articles found only through their attachments, in the order of those first attachments.
// Each article's first attachment and page are the least of its hits, found in one pass over the
// pages with the articles numbered. Requests narrowed to categories read each article's row.
std::vector<FoundArticle> attachmentArticles(const Request& q)
{
    const PageHits found = pagesHolding(q.keyword);
    constexpr std::pair<std::int64_t, int> None{std::numeric_limits<std::int64_t>::max(), 0};
    std::vector<std::pair<std::int64_t, int>> first(std::size_t(found.articles.size()), None);
    for (const PageEntry& p : found.pages)
        first[std::size_t(p.article)] =
            std::min(first[std::size_t(p.article)], std::pair(p.adjunctId, p.page));
    std::vector<FoundArticle> articles;
    QStringList ids;
    for (std::size_t a = 0; a < first.size(); ++a)
        if (first[a] != None) {
            articles.push_back({found.articles.at(qsizetype(a)), first[a].first, first[a].second});
            ids.append(articles.back().articleId);
        }
    std::sort(articles.begin(), articles.end(),
              [](const FoundArticle& x, const FoundArticle& y) { return x.adjunctId < y.adjunctId; });
    const QSet<QString> byField = q.fields ? matchingArticles(q, ids) : QSet<QString>();
    std::erase_if(articles, [&](const FoundArticle& a) {
        return byField.contains(a.articleId) || ((q.byBoard || q.byClass) && !articleOf(a.articleId, q));
    });
    return articles;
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
    const std::vector<FoundArticle> fromAttachments =
        q.attachments ? attachmentArticles(q) : std::vector<FoundArticle>();
    out.count = articleCount + long(fromAttachments.size());
    for (qint64 i = std::max<qint64>(0, skip - articleCount);
         out.rows.size() < size && i < qint64(fromAttachments.size()); ++i) {
        const FoundArticle& found = fromAttachments.at(std::size_t(i));
        // The text of an attachment goes in the same operation as its article, so the article
        // is there.
        Row row{articleOf(found.articleId, q).value_or(Hit{found.articleId, QString(), 0, 0}),
                AttachmentHit{found.articleId, found.adjunctId, QString(), found.page + 1, QString()}};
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
