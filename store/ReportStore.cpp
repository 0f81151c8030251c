// SPDX-License-Identifier: MIT
#include "store/ReportStore.h"

#include "store/DataAccess.h"

QString ReportStore::ArticleQuery(const QString& id)
{
    return QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QStringLiteral("'");
}

std::optional<QString> ReportStore::ArticleTitle(const QString& id)
{
    DataAccess access;
    RecordsetPtr rs = access.Read(ArticleQuery(id));
    if (rs->Eof())
        return std::nullopt;
    return FieldText(*rs, "Title");
}
