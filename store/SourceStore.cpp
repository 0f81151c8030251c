// SPDX-License-Identifier: MIT
#include "store/SourceStore.h"

#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QStringList>

namespace sources {

namespace {

QString rowOf(const QString& articleId)
{
    return QStringLiteral("Select * FROM [ScrivoraSource] WHERE StrID=") + sql::text(articleId);
}

} // namespace

QString rowText(const QString& address)
{
    if (address.size() <= BoxLength)
        return address;
    // Cut before a character that needs two code units rather than through it.
    return address.left(address.at(BoxLength - 1).isHighSurrogate() ? BoxLength - 1 : BoxLength);
}

void keep(DataAccess& access, const QString& articleId, const QString& address)
{
    if (address.size() <= BoxLength) {
        forget(access, articleId);
        return;
    }
    auto rs = access.Write(rowOf(articleId));
    if (rs->Eof()) {
        rs->AddNew();
        SetFieldText(*rs, "StrID", articleId);
    }
    SetFieldText(*rs, "Address", address);
    rs->UpdateBatch();
}

QString whole(DataAccess& access, const QString& articleId, const QString& stored)
{
    // Only an address cut to the box (to BoxLength characters, or one fewer before a pair of
    // code units) has a whole one kept.
    if (stored.size() < BoxLength - 1)
        return stored;
    auto rs = access.Read(rowOf(articleId));
    if (rs->Eof())
        return stored;
    const QString address = FieldText(*rs, "Address");
    return !stored.isEmpty() && address.startsWith(stored) ? address : stored;
}

void forget(DataAccess& access, const QString& articleId)
{
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraSource] WHERE StrID=") + sql::text(articleId));
}

void forgetMissingArticles(DataAccess& access)
{
    QStringList missing;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraSource]")); !rs->Eof();
         rs->MoveNext()) {
        const QString id = FieldText(*rs, "StrID");
        if (access.Read(QStringLiteral("Select * FROM [Article] WHERE ID=") + sql::text(id))->Eof())
            missing << id;
    }
    for (const QString& id : missing)
        forget(access, id);
}

} // namespace sources
