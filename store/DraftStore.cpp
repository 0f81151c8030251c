// SPDX-License-Identifier: MIT
#include "store/DraftStore.h"

#include "store/DataAccess.h"

namespace {

// The same query opens the recordset for adding rows in keep and for reading in kept.
const QString AllRows = QStringLiteral("Select * FROM [ScrivoraDraft]");

} // namespace

void DraftStore::keep(const DraftRow& draft)
{
    DataAccess access;
    // Deleting every row before adding one keeps the table at a single draft at most.
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraDraft]"));
    auto rs = access.Write(AllRows);
    rs->AddNew();
    SetFieldText(*rs, "StrID", draft.articleId);
    // Stored as 1 or 0; kept reads any non-zero value as true.
    SetFieldInt(*rs, "IsNew", draft.isNew ? 1 : 0);
    SetFieldText(*rs, "Board", draft.board);
    SetFieldText(*rs, "Class", draft.subCategory);
    SetFieldText(*rs, "Title", draft.title);
    SetFieldText(*rs, "Author", draft.author);
    SetFieldText(*rs, "Collection", draft.collection);
    SetFieldText(*rs, "Derivation", draft.derivation);
    SetFieldText(*rs, "Content", draft.content);
    SetFieldText(*rs, "KeptAt", draft.keptAt);
    rs->UpdateBatch();
}

std::optional<DraftRow> DraftStore::kept()
{
    DataAccess access;
    auto rs = access.Read(AllRows);
    // An empty table yields no draft. Were there several rows, only the first would be returned.
    if (rs->Eof())
        return std::nullopt;
    DraftRow draft;
    draft.articleId = FieldText(*rs, "StrID");
    draft.isNew = FieldInt(*rs, "IsNew") != 0;
    draft.board = FieldText(*rs, "Board");
    draft.subCategory = FieldText(*rs, "Class");
    draft.title = FieldText(*rs, "Title");
    draft.author = FieldText(*rs, "Author");
    draft.collection = FieldText(*rs, "Collection");
    draft.derivation = FieldText(*rs, "Derivation");
    draft.content = FieldText(*rs, "Content");
    draft.keptAt = FieldText(*rs, "KeptAt");
    return draft;
}

void DraftStore::clear()
{
    DataAccess access;
    // Removes every row in the table, not only the kept draft.
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraDraft]"));
}
