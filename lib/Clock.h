// SPDX-License-Identifier: MIT
// The clock behind identifiers: the system clock unless a client handed its own through
// ScrivletSetClock.
#pragma once

#include <QDateTime>

namespace scrivlet {

QDateTime now();

} // namespace scrivlet
