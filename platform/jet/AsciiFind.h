// SPDX-License-Identifier: MIT
// Finding an ASCII key in text with ASCII letter case folded, without folding the text first.
#pragma once

#include <cstddef>
#include <string_view>

namespace jet::detail {

// The first place at or after `text` where the key occurs with the text's ASCII letters read
// lower-cased; nullptr when none. `key` is ASCII, its letters lower case, and not empty. Bytes
// above ASCII are compared as they are.
const char* findAsciiFolded(const char* text, std::size_t size, std::string_view key);

} // namespace jet::detail
