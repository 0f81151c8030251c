// SPDX-License-Identifier: MIT
// File-dialog filters given as "description|pattern;pattern|description|pattern".
#pragma once

#include <QStringList>

namespace dialogs {

// One Qt name filter per description/pattern pair, "description (pattern pattern)". Patterns are
// listed in both letter cases, since the platform's dialog matches names regardless of case.
// A description without a pattern is dropped. The pattern "*.*" becomes "*": every file, with or
// without an extension.
QStringList toQtFilters(const QString& filter);

// The 1-based position of the filter the dialog reports as selected, or 0. A dialog that hides
// filter details reports the filter without its last "(patterns)" part.
int filterPosition(const QStringList& filters, const QString& selected);

} // namespace dialogs
