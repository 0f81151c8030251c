// SPDX-License-Identifier: MIT
// SHA-256, enough to derive the password verifier kept in page 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace jet::detail {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::string_view data);

} // namespace jet::detail
