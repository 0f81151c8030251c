// SPDX-License-Identifier: MIT
#include "store/ReportStore.h"

#include "store/DataAccess.h"
#include "store/Sql.h"

namespace {

// The statement that gives the report its one article row.
QString ArticleQuery(const QString& id)
{
    // The identifier is passed through sql::text, so it is compared as a quoted text value.
    return QStringLiteral("Select * FROM [Article] WHERE ID=") + sql::text(id);
}

} // namespace

// Only the first matching row is read. The fields come back in the order of `names`: a name asked
// twice gives two pairs, and an empty list gives an empty vector when the row exists.
std::optional<std::vector<std::pair<QString, QString>>>
ReportStore::ArticleFields(const QString& id, const std::vector<QString>& names)
{
    DataAccess access;
    RecordsetPtr rs = access.Read(ArticleQuery(id));
    if (rs->Eof())
        return std::nullopt;
    std::vector<std::pair<QString, QString>> fields;
    fields.reserve(names.size());
    for (const QString& name : names)
        fields.emplace_back(name, FieldText(*rs, name.toUtf8().constData()));
    return fields;
}
