// SPDX-License-Identifier: MIT
// HTML as well-formed XML. An ENEX file carries each note's text as an XML document, so the HTML
// an article keeps (which may hold <br>, attributes without values, "]]>" in its text or
// entities only HTML knows) is read with libxml2's HTML parser and written out again as XML.
#pragma once

#include <QString>

namespace xhtml {

// True when the fragment is well-formed XML as it stands.
bool isWellFormed(const QString& fragment);

// The fragment unchanged when it is well-formed XML already; else the same elements, attributes
// and text written as XML (void elements closed, every attribute given a quoted value, "<", ">"
// and "&" in text escaped).
QString fromHtml(const QString& fragment);

} // namespace xhtml
