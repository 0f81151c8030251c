// SPDX-License-Identifier: MIT
// Small text helpers shared by the parser, the value conversions and the cursors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jet::detail {

std::string asciiLower(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string trim(std::string_view s);
// Characters, not bytes, of a UTF-8 text.
std::size_t utf8Length(std::string_view s);
// "yyyy-M-d[ H:m[:s]]" with '-' or '/' between the date parts, normalised to
// "yyyy-MM-dd HH:mm:ss"; nothing when the text is not a valid date.
std::optional<std::string> normaliseDate(std::string_view s);
// Match without regard to letter case (CaseFold.h) with '%' for any run and '_' for one character.
bool likeMatch(std::string_view text, std::string_view pattern);

} // namespace jet::detail
