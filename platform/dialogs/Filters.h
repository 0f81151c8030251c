// SPDX-License-Identifier: MIT
// File-dialog filters given as "description|pattern;pattern|description|pattern".
#pragma once

#include <QStringList>

namespace dialogs {

// One Qt name filter per description/pattern pair, "description (pattern pattern)". Patterns are
// listed in both letter cases, since the platform's dialog matches names regardless of case.
// A description without a pattern is dropped.
QStringList toQtFilters(const QString& filter);

} // namespace dialogs
