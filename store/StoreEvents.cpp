// SPDX-License-Identifier: MIT
#include "store/StoreEvents.h"

#include "store/Global.h"

#include <algorithm>
#include <utility>

namespace {

// The reports of the calling thread's current operation.
struct Pending
{
    bool inOperation = false;
    bool changed = false;
    bool attachmentAdded = false;
    bool articlesRemoved = false;
    QList<BoardRow> rows;
};

Pending& pending()
{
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
        auto same =
            std::find_if(held.begin(), held.end(), [&](const BoardRow& kept) { return kept.id == row.id; });
        if (same != held.end())
            *same = row;
        else
            held << row;
    }
    changed();
}

void StoreEvents::articlesRemoved()
{
    pending().articlesRemoved = true;
    changed();
}

void StoreEvents::operationStarted()
{
    Pending fresh;
    fresh.inOperation = true;
    pending() = fresh;
}

void StoreEvents::operationEnded(bool committed)
{
    Pending& held = pending();
    held.inOperation = false;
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
    const bool attachmentAdded = std::exchange(held.attachmentAdded, false);
    const bool articlesRemoved = std::exchange(held.articlesRemoved, false);
    held.changed = false;
    Global::DataChanged = true;
    Q_EMIT dataChanged();
    if (!rows.isEmpty())
        Q_EMIT categoryRowsChanged(rows);
    if (attachmentAdded)
        Q_EMIT attachmentStored();
    if (articlesRemoved)
        Q_EMIT articlesDeleted();
}

void StoreEvents::attachmentAdded()
{
    pending().attachmentAdded = true;
    changed();
}
