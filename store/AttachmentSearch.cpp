// SPDX-License-Identifier: MIT
#include "store/AttachmentSearch.h"

#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QSet>

#include <climits>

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

// The articles found only through their attachments, in the order of the attachments.
QList<Row> attachmentRows(const Request& q)
{
    QList<Row> rows;
    QSet<QString> seen;
    for (const AttachmentHit& a : FindInAttachments(q.keyword)) {
        if (seen.contains(a.articleId))
            continue;
        seen.insert(a.articleId);
        if (q.fields && articleMatches(a.articleId, q))
            continue;
        if (std::optional<Hit> hit = articleOf(a.articleId, q))
            rows.append({*hit, a});
    }
    return rows;
}

} // namespace

QList<AttachmentHit> FindInAttachments(const QString& keyword)
{
    QList<AttachmentHit> hits;
    if (keyword.isEmpty())
        return hits;
    DataAccess access;
    auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentText] WHERE (Body Like ") +
                          sql::text(QLatin1Char('%') + keyword + QLatin1Char('%')) +
                          QStringLiteral(") ORDER BY AdjunctID"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString body = FieldText(*rs, "Body");
        const qsizetype at = body.indexOf(keyword, 0, Qt::CaseInsensitive);
        hits.append({FieldText(*rs, "StrID"), FieldInt(*rs, "AdjunctID"), FieldText(*rs, "FileName"),
                     attachtext::pageAt(body, at), Excerpt(body, keyword)});
    }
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
         out.rows.size() < size && i < fromAttachments.size(); ++i)
        out.rows.append(fromAttachments.at(i));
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
