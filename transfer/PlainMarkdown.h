// SPDX-License-Identifier: MIT
// A plain-text article written as Markdown that a Markdown reader shows as the same text: every
// character that would start markup is escaped, and every line break within a paragraph is kept
// as a hard break instead of being joined to the next line.
#pragma once

#include <QString>

namespace plainmarkdown {

QString fromPlainText(const QString& text);

} // namespace plainmarkdown
