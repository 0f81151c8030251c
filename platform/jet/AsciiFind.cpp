// SPDX-License-Identifier: MIT
#include "platform/jet/AsciiFind.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jet::detail {
namespace {

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The key's bytes from `from` on equal the text's at `at`, letters lower-cased.
bool restEquals(const char* at, std::string_view key, std::size_t from)
{
    for (std::size_t i = from; i < key.size(); ++i)
        if (lowered(at[i]) != key[i])
            return false;
    return true;
}

// Byte by byte, for what is left after the wide loop (and the whole text without SSE2).
const char* findFrom(const char* text, std::size_t size, std::string_view key, std::size_t at)
{
    for (; at + key.size() <= size; ++at)
        if (lowered(text[at]) == key[0] && restEquals(text + at, key, 1))
            return text + at;
    return nullptr;
}

} // namespace

const char* findAsciiFolded(const char* text, std::size_t size, std::string_view key)
{
    const std::size_t n = key.size();
    if (n == 0 || size < n)
        return nullptr;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen places at a time are told apart by the key's first and last byte (Muła's generic
    // substring search): a letter of the key matches both cases of the text's byte once 0x20 is
    // set in it, which sets it in no other byte that becomes a lower-case letter. The key's other
    // bytes are compared only where both ends agree.
    const char first = key.front();
    const char last = key.back();
    const __m128i firstBytes = _mm_set1_epi8(first);
    const __m128i lastBytes = _mm_set1_epi8(last);
    const __m128i firstCase = _mm_set1_epi8(isLower(first) ? 0x20 : 0);
    const __m128i lastCase = _mm_set1_epi8(isLower(last) ? 0x20 : 0);
    for (; at + n - 1 + 16 <= size; at += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + n - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstCase), firstBytes),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, lastCase), lastBytes));
        for (unsigned mask = unsigned(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            const std::size_t i = at + std::size_t(__builtin_ctz(mask));
            if (n <= 2 || restEquals(text + i, key.substr(0, n - 1), 1))
                return text + i;
        }
    }
#endif
    return findFrom(text, size, key, at);
}

} // namespace jet::detail
