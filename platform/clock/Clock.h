// SPDX-License-Identifier: MIT
// The one clock of the program: saved dates, the date of a new form and, through the library,
// new article IDs. Tests set it to fix "now".
#pragma once

#include <QDateTime>
#include <functional>

namespace appclock {

QDateTime now();
// Replaces the clock; an empty function restores the system clock.
void set(std::function<QDateTime()> now);
// now() as milliseconds since the epoch: the form handed to the library.
qint64 nowMSecs();

} // namespace appclock
