// SPDX-License-Identifier: MIT
#include "lib/Clock.h"

namespace scrivlet {
namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> instance;
    return instance;
}

} // namespace

void setClock(std::function<QDateTime()> now)
{
    clock() = std::move(now);
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

} // namespace scrivlet
