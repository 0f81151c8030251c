// SPDX-License-Identifier: MIT
#include "store/SearchStore.h"

#include "store/DataAccess.h"
#include "store/Sql.h"

namespace search {

namespace {

// The test of one field: "(Title Like '%k%')" when fuzzy, "(Title='k')" when exact.
QString FieldTest(const QString& field, const Request& r)
{
    if (r.fuzzy)
        return QStringLiteral("(") + field + QStringLiteral(" Like ") +
               sql::text(QLatin1Char('%') + r.keyword + QLatin1Char('%')) + QStringLiteral(")");
    return QStringLiteral("(") + field + QStringLiteral("=") + sql::text(r.keyword) + QStringLiteral(")");
}

} // namespace

QString Statement(const Request& r)
{
    auto test = [&](const QString& field) { return FieldTest(field, r); };
    QString s = QStringLiteral("Select * FROM [Article] WHERE ");
    switch (r.field) {
    case Field::All:
        // The outer parentheses keep the OR together, so the AND filters below restrict both the
        // title and the content test, not only the content one.
        s += QStringLiteral("(") + test(QStringLiteral("Title")) + QStringLiteral(" OR ") +
             test(QStringLiteral("Content")) + QStringLiteral(")");
        break;
    case Field::Title:
        s += test(QStringLiteral("Title"));
        break;
    case Field::Content:
        s += test(QStringLiteral("Content"));
        break;
    }
    // Each filter is added only when its flag is set. With byBoard set, an id of 0 filters on
    // BoardID=0 rather than meaning every category.
    if (r.byBoard)
        s += QStringLiteral(" AND (BoardID=") + QString::number(r.boardId) + QStringLiteral(")");
    if (r.byClass)
        s += QStringLiteral(" AND (ClassID=") + QString::number(r.classId) + QStringLiteral(")");
    return s;
}

Page FindPage(const Request& request, int page, int pageSize)
{
    DataAccess access(jet::Transaction::Intent::Read);
    RecordsetPtr rs = DataAccess::Open(Statement(request), jet::adUseServer, jet::adLockReadOnly);
    return ReadPage(*rs, page, pageSize);
}

Page ReadPage(jet::Recordset& rs, int page, int pageSize)
{
    Page out;
    out.count = rs.RecordCount();
    if (out.count == 0)
        return out;
    // Page 1 skips nothing. Page 3 of 30 skips 60 rows. The product is taken in long before
    // subtracting. A page of 0 or below gives a negative skip, which makes no Move, so it reads
    // the first page.
    const long skip = long(page) * pageSize - pageSize;
    // A page past the end still reports the full count, with an empty hit list.
    if (skip >= out.count)
        return out;
    if (skip > 0)
        rs.Move(skip);
    // The last page may be short: 70 rows, page 3, size 30 skips 60 and yields 10 hits.
    for (int n = 0; n < pageSize && !rs.Eof(); ++n, rs.MoveNext())
        out.hits.append(Hit{FieldText(rs, "ID"), FieldText(rs, "Title"), FieldInt(rs, "BoardID"),
                            FieldInt(rs, "ClassID")});
    return out;
}

} // namespace search
