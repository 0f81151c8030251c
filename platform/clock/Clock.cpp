// SPDX-License-Identifier: MIT
#include "platform/clock/Clock.h"

namespace appclock {
namespace {

std::function<QDateTime()>& source()
{
    // Empty until set() is given a function; as a function-local static it exists from its first
    // use.
    static std::function<QDateTime()> instance;
    return instance;
}

} // namespace

QDateTime now()
{
    // An empty source means the system clock, in local time.
    return source() ? source()() : QDateTime::currentDateTime();
}

void set(std::function<QDateTime()> now)
{
    source() = std::move(now);
}

qint64 nowMSecs()
{
    return now().toMSecsSinceEpoch();
}

} // namespace appclock
