// SPDX-License-Identifier: MIT
// Small text routines for the HTML an import reads and an export writes.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

namespace htmltext {

// The text with each match of `pattern` replaced by what `replacement` makes of it; a match for
// which it answers nothing stays as it is.
QString replaceEach(const QString& text, const QRegularExpression& pattern,
                    const std::function<std::optional<QString>(const QRegularExpressionMatch&)>& replacement);

// Text made safe inside an element or an attribute value in double quotes.
QString escape(const QString& text);
// The character references of text taken out of HTML (&amp; &lt; &#21543; &#x4e2d; …) turned back
// into characters.
QString unescape(const QString& text);

// The value of one attribute of a start tag ("<img a=1 src=\"x\">"), quotes removed and
// character references resolved; empty when absent.
QString attribute(const QString& tag, const QString& name);

// The text between the first <tag ...> and its </tag> (letter case ignored), or nothing.
QString elementText(const QString& html, const QString& tag);
// The content attribute of <meta name="name" ...> (or property="name").
QString metaContent(const QString& html, const QString& name);

} // namespace htmltext
