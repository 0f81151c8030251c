// SPDX-License-Identifier: MIT
// What the stores tell the rest of the program. Every store member that changes the data file
// reports it here once the change is made; the main window listens.
#pragma once

#include <QObject>

class StoreEvents : public QObject
{
    Q_OBJECT
public:
    static StoreEvents& instance();
    // Called by the stores after a change.
    static void changed();
    // Called by the stores after articles were deleted (one, or a category's), once the change is
    // made; what only those articles used may go now.
    static void articlesRemoved();

Q_SIGNALS:
    void dataChanged();
    void articlesDeleted();

private:
    StoreEvents() = default;
};
