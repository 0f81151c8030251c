// SPDX-License-Identifier: MIT
// What an import or export did: how many items were brought in (or written), how many were
// skipped as already present, and each failure with its reason.
#pragma once

#include <QString>
#include <QStringList>

struct TransferReport
{
    int imported = 0; // for an export: articles written
    int skipped = 0;
    int failed = 0;
    QStringList failures; // "where: why", one per failed item
    bool cancelled = false;

    void fail(const QString& where, const QString& why)
    {
        ++failed;
        failures << (where.isEmpty() ? why : where + QStringLiteral("：") + why);
    }

    // The report in words, ending with the line "imported N, skipped M, failed K".
    QString text(const QString& heading) const;
    QString summaryLine() const;
};
