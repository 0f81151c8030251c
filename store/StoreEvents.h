// SPDX-License-Identifier: MIT
// What the stores tell the rest of the program. Every store member that changes the data file
// reports it here as it makes the change; the report goes out only once the change is stored.
//
// Inside a data operation (DataAccess) the reports wait: when the outermost operation commits,
// the process-wide flag Global::DataChanged is set and the signals are sent, once per operation;
// when it is taken back, or its commit fails (a full disk), they are dropped, so whatever listens
// never shows a change the file does not hold. A report made outside any operation (the password
// slot, a compaction) goes out at once. Each thread's operations keep their own pending reports;
// signals sent from a worker thread reach the window's listeners queued.
#pragma once

#include "store/CategoryStore.h"

#include <QList>
#include <QObject>

class StoreEvents : public QObject
{
    Q_OBJECT
public:
    static StoreEvents& instance();

    // The data changed.
    static void changed();
    // These categories or sub-categories changed their name or their count; each row is as the
    // change left it. Implies changed().
    static void categoriesChanged(const QList<BoardRow>& rows);

    // Called by DataAccess as the outermost operation begins and ends (committed or not).
    static void operationStarted();
    static void operationEnded(bool committed);

Q_SIGNALS:
    void dataChanged();
    // The rows reported during one operation, each once, as last reported.
    void categoryRowsChanged(const QList<BoardRow>& rows);

private:
    StoreEvents() = default;
    void send();
};
