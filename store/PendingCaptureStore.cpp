// SPDX-License-Identifier: MIT
#include "store/PendingCaptureStore.h"

#include "store/DataAccess.h"

namespace {

// Ordering by ID gives takeAll and keep the same row order.
const QString AllRows = QStringLiteral("Select * FROM [ScrivoraPendingCapture] ORDER BY [ID]");
const QString DeleteAll = QStringLiteral("Delete * FROM [ScrivoraPendingCapture]");

} // namespace

// One DataAccess: the deletion and the new rows commit together.
void PendingCaptureStore::keep(const QStringList& payloads)
{
    // The deletion and the appended rows use the same DataAccess. An empty list therefore just
    // empties the table.
    DataAccess access;
    access.Execute(DeleteAll);
    if (!payloads.isEmpty()) {
        // The write recordset is opened on the same query. Each payload is appended as a new row,
        // and all of them are written by a single UpdateBatch.
        auto rs = access.Write(AllRows);
        for (const QString& payload : payloads) {
            rs->AddNew();
            SetFieldText(*rs, "Payload", payload);
        }
        rs->UpdateBatch();
    }
}

QStringList PendingCaptureStore::takeAll()
{
    DataAccess access;
    QStringList payloads;
    auto rs = access.Read(AllRows);
    for (; !rs->Eof(); rs->MoveNext())
        payloads.append(FieldText(*rs, "Payload"));
    // The read cursor is closed before the deletion runs through the same access.
    rs->Close();
    // When nothing was kept, no delete statement is sent.
    if (!payloads.isEmpty())
        access.Execute(DeleteAll);
    return payloads;
}
