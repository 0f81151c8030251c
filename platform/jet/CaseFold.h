// SPDX-License-Identifier: MIT
// Letter case as the engine compares text: every character is taken at its simple Unicode case
// folding (one character for one, so "É" reads as "é", "Σ" and "ς" as "σ", "К" as "к"; "ß" stays
// "ß", since it has no one-character folding). Bytes that are not well-formed UTF-8 stay as they
// are, so two texts fold equal exactly when they are equal character by character without case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace jet::detail {

// The simple case folding of one character.
std::uint32_t foldChar(std::uint32_t c);
// Appends the folded text to out.
void foldText(std::string_view text, std::string& out);
std::string foldText(std::string_view text);
// True when every character of the text stands for itself alone, letter case aside: ASCII other
// than "k" and "s", and characters that neither fold nor are folded to (Chinese, punctuation, ...).
// Such a text is found in another under ASCII letter case alone, the other unfolded.
bool caseFree(std::string_view text);
// True when the text holds a character beyond ASCII that folds to an ASCII letter (KELVIN SIGN
// to "k", LONG S to "s"). Without one, an ASCII key is found in the text with ASCII letters
// folded alone.
bool foldsToAscii(const char* text, std::size_t size);
// Like memcmp on the two folded texts: below, equal or above zero.
int compareFolded(std::string_view a, std::string_view b);
// "text LIKE pattern" with '%' and '_', both NUL-terminated, letter case folded as above.
bool likeFolded(const char* pattern, const char* text);

// Makes SQLite compare text this way on a connection: the NOCASE collation and the LIKE
// operator. Every connection to a data file needs it, since the file's indexes are ordered so.
void registerCaseFolding(sqlite3* db);

} // namespace jet::detail
