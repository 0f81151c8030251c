// SPDX-License-Identifier: MIT
// The clock behind identifiers. Tests replace it to fix "now"; an empty function restores
// the system clock.
#pragma once

#include <QDateTime>

#include <functional>

namespace scrivlet {

Q_DECL_EXPORT void setClock(std::function<QDateTime()> now);
QDateTime now();

} // namespace scrivlet
