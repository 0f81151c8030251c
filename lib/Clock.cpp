// SPDX-License-Identifier: MIT
#include "lib/Clock.h"

#include "lib/ScrivletLib.h"

#include <atomic>

namespace {

// Null until a client sets a clock; it is atomic so ScrivletSetClock can swap it while other
// threads call now.
std::atomic<ScrivletClock> clientClock{nullptr};

} // namespace

namespace scrivlet {

QDateTime now()
{
    const ScrivletClock clock = clientClock.load();
    return clock ? QDateTime::fromMSecsSinceEpoch(clock()) : QDateTime::currentDateTime();
}

} // namespace scrivlet

void ScrivletSetClock(ScrivletClock now)
{
    clientClock.store(now);
}
