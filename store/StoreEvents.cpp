// SPDX-License-Identifier: MIT
#include "store/StoreEvents.h"

#include "store/Global.h"

#include <algorithm>
#include <utility>

namespace {

// The reports of the calling thread's current operation.
struct Pending
{
    // True only between operationStarted and operationEnded; while it holds, changed() only marks
    // the report and leaves the sending to the operation's end.
    bool inOperation = false;
    bool changed = false;
    QList<BoardRow> rows;
};

Pending& pending()
{
    // One Pending per thread, so an operation on a worker thread neither sends nor drops the
    // reports of the window thread's operation.
    thread_local Pending own;
    return own;
}

} // namespace

StoreEvents& StoreEvents::instance()
{
    static StoreEvents events;
    return events;
}

void StoreEvents::changed()
{
    Pending& held = pending();
    held.changed = true;
    if (!held.inOperation)
        instance().send();
}

void StoreEvents::categoriesChanged(const QList<BoardRow>& rows)
{
    QList<BoardRow>& held = pending().rows;
    for (const BoardRow& row : rows) {
        // A row reported again within one operation replaces its earlier report where it stands,
        // so each ID goes out once, with its last state.
        auto same =
            std::find_if(held.begin(), held.end(), [&](const BoardRow& kept) { return kept.id == row.id; });
        if (same != held.end())
            *same = row;
        else
            held << row;
    }
    changed();
}

void StoreEvents::operationStarted()
{
    // Any report left from before the operation is cleared as it begins.
    pending() = Pending{true, false, {}};
}

void StoreEvents::operationEnded(bool committed)
{
    Pending& held = pending();
    held.inOperation = false;
    // A taken-back operation drops its reports unsent.
    if (committed)
        instance().send();
    else
        held = Pending{};
}

void StoreEvents::send()
{
    Pending& held = pending();
    if (!held.changed)
        return;
    // Taken first: a listener may start the next operation.
    const QList<BoardRow> rows = std::exchange(held.rows, {});
    held.changed = false;
    Global::DataChanged = true;
    Q_EMIT dataChanged();
    if (!rows.isEmpty())
        Q_EMIT categoryRowsChanged(rows);
}
