// SPDX-License-Identifier: MIT
#include "store/StoreEvents.h"

StoreEvents& StoreEvents::instance()
{
    static StoreEvents events;
    return events;
}

void StoreEvents::changed()
{
    Q_EMIT instance().dataChanged();
}

void StoreEvents::articlesRemoved()
{
    Q_EMIT instance().articlesDeleted();
}
