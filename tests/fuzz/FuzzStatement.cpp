// SPDX-License-Identifier: MIT
// The statement parser takes any text: it either gives a statement or refuses it with the
// engine's error; it never crashes, hangs or exhausts the stack.
#include "platform/jet/Jet.h"
#include "platform/jet/SqlParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        jet::detail::parseStatement(text);
    } catch (const jet::Error&) {
    }
    try {
        jet::detail::parseCriterion(text);
    } catch (const jet::Error&) {
    }
    return 0;
}
