// SPDX-License-Identifier: MIT
#include "store/AttachmentSearch.h"

#include "store/AttachmentPageMap.h"
#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <optional>

namespace search {

namespace {

using RowIds = std::vector<std::int64_t>;

// The condition of the request's categories, joined by " AND "; empty when it names none.
QString boardCondition(const Request& r)
{
    QStringList parts;
    if (r.byBoard)
        parts << QStringLiteral("(BoardID=") + QString::number(r.boardId) + QStringLiteral(")");
    if (r.byClass)
        parts << QStringLiteral("(ClassID=") + QString::number(r.classId) + QStringLiteral(")");
    return parts.join(QStringLiteral(" AND "));
}

// Row identities to test many rows against: a bit per identity up to the highest, unless the
// identities are spread too thinly for that. The engine numbers rows from 1; -1 stands for no row.
class RowSet
{
public:
    explicit RowSet(RowIds rows)
    {
        const auto highest = std::max_element(rows.begin(), rows.end());
        if (highest != rows.end() && *highest >= 0 && *highest < 16 * std::int64_t(rows.size()) + 65536) {
            bits_.resize(std::size_t(*highest) + 1);
            for (const std::int64_t row : rows)
                if (row >= 0)
                    bits_[std::size_t(row)] = true;
            return;
        }
        sorted_ = std::move(rows);
        std::sort(sorted_.begin(), sorted_.end());
    }
    bool contains(std::int64_t row) const
    {
        if (row < 0)
            return false;
        if (!bits_.empty() || sorted_.empty())
            return std::size_t(row) < bits_.size() && bits_[std::size_t(row)];
        return std::binary_search(sorted_.begin(), sorted_.end(), row);
    }

private:
    std::vector<bool> bits_;
    RowIds sorted_;
};

RowSet rowSetOf(const jet::Recordset& rs)
{
    return RowSet(rs.RowIdentities().value_or(RowIds()));
}

// The pages that hold the keyword; none when there is no keyword or no table of pages.
PageHits pagesHolding(const QString& keyword, ArticleRows rows)
{
    DataAccess access;
    if (keyword.isEmpty() || !attachtext::tablePresent())
        return {};
    return PagesHolding(keyword, rows);
}

// Every attachment with a page that holds the keyword, in the order of the attachments, with the
// first such page; its name and excerpt are left for describe().
QList<AttachmentHit> attachmentsHolding(const QString& keyword)
{
    PageHits found = pagesHolding(keyword, ArticleRows::Skip);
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

// An article found only through its attachments, with its first attachment that holds the
// keyword and the first page of that attachment that does.
struct FoundArticle
{
    int article = 0;              // index into Found::articles
    std::int64_t articleRow = -1; // -1: the article is not there
    std::int64_t adjunctId = 0;
    int page = 0;             // 0-based
    std::int64_t pageRow = 0; // the ID of that page's row
};

struct Found
{
    QStringList articles; // IDs, as PageHits gives them
    std::vector<FoundArticle> hits;
};

// The articles found only through their attachments, in the order of those first attachments:
// those with a page that holds the keyword, less those `byField` holds and, when the request
// names categories, those outside them. Each article's first attachment and page are the least
// of its hits, found in one pass over the pages with the articles numbered; the articles are
// told apart by their rows, with no article read.
Found attachmentArticles(const Request& q, const std::optional<RowSet>& byField)
{
    const PageHits found = pagesHolding(q.keyword, ArticleRows::Read);
    std::optional<RowSet> inCategories;
    if (const QString where = boardCondition(q); !where.isEmpty() && !found.pages.empty())
        inCategories = rowSetOf(*DataAccess::Open(QStringLiteral("Select * FROM [Article] WHERE ") + where,
                                                  jet::adUseServer, jet::adLockReadOnly));
    const PageEntry* const None = nullptr;
    std::vector<const PageEntry*> first(std::size_t(found.articles.size()), None);
    for (const PageEntry& p : found.pages) {
        const PageEntry*& least = first[std::size_t(p.article)];
        if (!least || std::pair(p.adjunctId, p.page) < std::pair(least->adjunctId, least->page))
            least = &p;
    }
    Found out{found.articles, {}};
    for (std::size_t a = 0; a < first.size(); ++a) {
        if (first[a] == None)
            continue;
        const std::int64_t row = found.articleRows.at(a);
        if ((byField && byField->contains(row)) || (inCategories && !inCategories->contains(row)))
            continue;
        out.hits.push_back({int(a), row, first[a]->adjunctId, first[a]->page, first[a]->id});
    }
    std::sort(out.hits.begin(), out.hits.end(),
              [](const FoundArticle& x, const FoundArticle& y) { return x.adjunctId < y.adjunctId; });
    return out;
}

QString textAt(const std::vector<jet::Value>& values, std::size_t i)
{
    return QString::fromStdString(values.at(i).toString());
}

// The name of each attachment as its text's entry holds it (empty for one without): a look-up
// each for a page of the list, one pass over the entries for many.
QStringList fileNames(const RowIds& adjuncts)
{
    constexpr std::size_t Few = 64;
    const QString table = QStringLiteral("Select * FROM [ScrivoraAttachmentText]");
    QStringList names;
    if (adjuncts.size() <= Few) {
        for (const std::int64_t id : adjuncts) {
            auto rs = DataAccess::Open(table + QStringLiteral(" WHERE AdjunctID=") + QString::number(id),
                                       jet::adUseServer, jet::adLockReadOnly);
            names << (rs->Eof() ? QString() : FieldText(*rs, "FileName"));
        }
        return names;
    }
    auto all = DataAccess::Open(table, jet::adUseServer, jet::adLockReadOnly);
    const RowIds rows = all->RowIdentities().value_or(RowIds());
    const std::vector<jet::Value> ids = all->FieldValues("AdjunctID", rows);
    const std::vector<jet::Value> stored = all->FieldValues("FileName", rows);
    QHash<std::int64_t, QString> nameOf;
    nameOf.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        nameOf.insert(ids[i].toInt(), textAt(stored, i));
    for (const std::int64_t id : adjuncts)
        names << nameOf.value(id);
    return names;
}

// The rows of the articles found through attachments, each read with its article's fields, the
// name of the attachment and, with `detail`, the excerpt of its page: each field of every
// article, name and page in one call of the engine.
QList<Row> rowsOf(const QStringList& ids, const std::vector<FoundArticle>& found, const QString& keyword,
                  Detail detail)
{
    RowIds articleRows, adjuncts, pageRows;
    for (const FoundArticle& f : found) {
        articleRows.push_back(f.articleRow);
        adjuncts.push_back(f.adjunctId);
        pageRows.push_back(f.pageRow);
    }
    // The recordsets name the tables read; the rows are given by their identities.
    auto articles = DataAccess::Open(QStringLiteral("Select * FROM [Article] WHERE ID=''"), jet::adUseServer,
                                     jet::adLockReadOnly);
    const std::vector<jet::Value> titles = articles->FieldValues("Title", articleRows);
    const std::vector<jet::Value> boards = articles->FieldValues("BoardID", articleRows);
    const std::vector<jet::Value> classes = articles->FieldValues("ClassID", articleRows);
    const QStringList names = fileNames(adjuncts);
    std::vector<jet::Value> bodies;
    if (detail == Detail::WithExcerpts) {
        auto pages = DataAccess::Open(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE ID=-1"),
                                      jet::adUseServer, jet::adLockReadOnly);
        bodies = pages->FieldValues("Body", pageRows);
    }
    QList<Row> rows;
    rows.reserve(qsizetype(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const FoundArticle& f = found[i];
        const QString& id = ids.at(f.article);
        // The text of an attachment goes in the same operation as its article, so the article
        // is there; one that is not keeps its ID alone.
        Row row{Hit{id, textAt(titles, i), boards.at(i).toInt(), classes.at(i).toInt()},
                AttachmentHit{id, f.adjunctId, names.at(qsizetype(i)), f.page + 1, QString()}};
        if (!bodies.empty())
            row.attachment->excerpt = Excerpt(textAt(bodies, i), keyword);
        rows.append(row);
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

RowPage FindRows(const Request& q, int page, int pageSize, Detail detail)
{
    RowPage out;
    DataAccess access;
    if (page < 1)
        page = 1;
    const int size = pageSize > 0 ? pageSize : INT_MAX;
    const qint64 skip = qint64(page - 1) * size;

    long articleCount = 0;
    std::optional<RowSet> byField;
    if (q.fields) {
        auto rs = DataAccess::Open(Statement(q), jet::adUseServer, jet::adLockReadOnly);
        if (q.attachments)
            byField = rowSetOf(*rs);
        Page first = ReadPage(*rs, page, size);
        articleCount = first.count;
        for (const Hit& hit : first.hits)
            out.rows.append({hit, std::nullopt});
    }
    if (!q.attachments)
        return RowPage{articleCount, out.rows};
    const Found found = attachmentArticles(q, byField);
    const qint64 total = qint64(found.hits.size());
    out.count = articleCount + long(total);
    const qint64 from = std::min(total, std::max<qint64>(0, skip - articleCount));
    const qint64 to = std::min(total, from + (size - out.rows.size()));
    out.rows +=
        rowsOf(found.articles, {found.hits.begin() + from, found.hits.begin() + to}, q.keyword, detail);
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
