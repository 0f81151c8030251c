// SPDX-License-Identifier: MIT
// Browser hand-overs taken off the clipboard and still waiting for a category or for the form,
// when the program had to end without asking: kept in the program's own table
// ScrivoraPendingCapture, in the order they came, until the next start queues them again.
#pragma once

#include <QStringList>

class PendingCaptureStore
{
public:
    // Replaces the kept hand-overs with these, in one operation.
    static void keep(const QStringList& payloads);
    // The kept hand-overs, oldest first, removed from the table in the same operation.
    static QStringList takeAll();
};
