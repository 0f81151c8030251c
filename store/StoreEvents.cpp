// SPDX-License-Identifier: MIT
#include "store/StoreEvents.h"

#include "store/Global.h"

#include <algorithm>
#include <utility>

StoreEvents& StoreEvents::instance()
{
    static StoreEvents events;
    return events;
}

void StoreEvents::changed()
{
    StoreEvents& events = instance();
    events.changed_ = true;
    if (!events.inOperation_)
        events.send();
}

void StoreEvents::categoriesChanged(const QList<BoardRow>& rows)
{
    StoreEvents& events = instance();
    for (const BoardRow& row : rows) {
        auto same = std::find_if(events.rows_.begin(), events.rows_.end(),
                                 [&](const BoardRow& held) { return held.id == row.id; });
        if (same != events.rows_.end())
            *same = row;
        else
            events.rows_ << row;
    }
    changed();
}

void StoreEvents::operationStarted()
{
    StoreEvents& events = instance();
    events.inOperation_ = true;
    events.changed_ = false;
    events.rows_.clear();
}

void StoreEvents::operationEnded(bool committed)
{
    StoreEvents& events = instance();
    events.inOperation_ = false;
    if (committed) {
        events.send();
    } else {
        events.changed_ = false;
        events.rows_.clear();
    }
}

void StoreEvents::send()
{
    if (!changed_)
        return;
    // Taken first: a listener may start the next operation.
    const QList<BoardRow> rows = std::exchange(rows_, {});
    changed_ = false;
    Global::DataChanged = true;
    Q_EMIT dataChanged();
    if (!rows.isEmpty())
        Q_EMIT categoryRowsChanged(rows);
}
