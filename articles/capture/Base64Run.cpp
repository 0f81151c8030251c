// SPDX-License-Identifier: MIT
#include "articles/capture/Base64Run.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCRIVORA_BASE64_AVX2 1
#include <immintrin.h>
#endif

namespace capture {

namespace {

// Each character's six bits, -1 for a character outside the alphabet.
constexpr std::array<std::int8_t, 256> Sextets = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[std::uint8_t(Alphabet[i])] = std::int8_t(i);
    return table;
}();

int sextet(char16_t c)
{
    return c < 256 ? Sextets[c] : -1;
}

// Decodes `groups` groups of four characters from `in` into three bytes each at `out`, up to the
// first group with a character outside the alphabet; returns how many groups it decoded.
qsizetype decodeGroupsPlain(const char16_t* in, qsizetype groups, char* out)
{
    for (qsizetype done = 0; done < groups; ++done, in += 4, out += 3) {
        const int a = sextet(in[0]), b = sextet(in[1]), c = sextet(in[2]), d = sextet(in[3]);
        if ((a | b | c | d) < 0)
            return done;
        const std::uint32_t value =
            std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | std::uint32_t(d);
        out[0] = char(value >> 16);
        out[1] = char(value >> 8);
        out[2] = char(value);
    }
    return groups;
}

#ifdef SCRIVORA_BASE64_AVX2

// The same, 32 characters (eight groups) at a time: the vectorised decoding of Muła and Lemire
// ("Faster Base64 Encoding and Decoding Using AVX2 Instructions", 2018). The characters are narrowed
// to bytes with saturation, so one beyond Latin-1 becomes 0x00 or 0xFF, both outside the alphabet.
// A block with any character outside the alphabet is left to the plain decoder, which stops at its
// group.
__attribute__((target("avx2"))) qsizetype decodeGroupsAvx2(const char16_t* in, qsizetype groups, char* out)
{
    // Which characters are of the alphabet: a character is outside it when the entries for its
    // low and its high four bits share a bit.
    const __m256i lowBits = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                             0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                             0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highBits = _mm256_setr_epi8(
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to a character to get its six bits, by its high four bits ('/' moved to 1).
    const __m256i shift = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16,
                                           19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8(0x2F);
    // Four six-bit values to three bytes: pairs into 12 bits, the pairs into 24, then the bytes
    // gathered in order at the front of each half and the halves joined.
    const __m256i pairs = _mm256_set1_epi32(0x01400140);
    const __m256i quads = _mm256_set1_epi32(0x00011000);
    const __m256i gather = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0,
                                            6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    qsizetype done = 0;
    for (; groups - done >= 8; done += 8) {
        const char16_t* from = in + done * 4;
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 16));
        // packus interleaves the halves of its operands; the permutation puts them in order.
        const __m256i text = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), slash);
        const __m256i low = _mm256_and_si256(text, slash);
        if (!_mm256_testz_si256(_mm256_shuffle_epi8(lowBits, low), _mm256_shuffle_epi8(highBits, high)))
            break;
        const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
        const __m256i values =
            _mm256_add_epi8(text, _mm256_shuffle_epi8(shift, _mm256_add_epi8(isSlash, high)));
        const __m256i merged = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pairs), quads);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(merged, gather), join);
        // 24 bytes, written exactly: the next block's go right behind them.
        char* to = out + done * 3;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm256_extracti128_si256(bytes, 1));
    }
    return done + decodeGroupsPlain(in + done * 4, groups - done, out + done * 3);
}

#endif

using DecodeGroups = qsizetype (*)(const char16_t*, qsizetype, char*);

DecodeGroups fastest()
{
#ifdef SCRIVORA_BASE64_AVX2
    static const DecodeGroups chosen = __builtin_cpu_supports("avx2") ? decodeGroupsAvx2 : decodeGroupsPlain;
    return chosen;
#else
    return decodeGroupsPlain;
#endif
}

// A last group ending in padding: "xx==" is one byte, "xxx=" two. Appended to `run` when the text
// at its end is one.
void readPadding(QStringView text, Base64Run& run)
{
    if (text.size() - run.length < 4)
        return;
    const char16_t* group = reinterpret_cast<const char16_t*>(text.utf16()) + run.length;
    if (group[3] != u'=')
        return;
    const bool two = group[2] != u'=';
    const int a = sextet(group[0]), b = sextet(group[1]), c = two ? sextet(group[2]) : 0;
    if ((a | b | c) < 0)
        return;
    const std::uint32_t value = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6;
    run.bytes.append(char(value >> 16));
    if (two)
        run.bytes.append(char(value >> 8));
    run.length += 4;
}

} // namespace

Base64Run DecodeBase64Run(QStringView text)
{
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype groups = text.size() / 4;
    const DecodeGroups decode = fastest();
    Base64Run run;
    // Where the run ends is learnt by reading it. The bytes first get room for as much as the text
    // could hold, up to a few megabytes: room never written takes no memory, and what is left over
    // is given back at the end without a copy, so a picture in a long text is written once, where
    // it stays. A longer run grows by doubling.
    qsizetype done = 0;
    for (qsizetype share = std::min<qsizetype>(groups, 1 << 20); done < groups; share *= 2) {
        const qsizetype take = std::min(share, groups - done);
        run.bytes.resize((done + take) * 3);
        const qsizetype read = decode(in + done * 4, take, run.bytes.data() + done * 3);
        done += read;
        if (read < take)
            break;
    }
    run.bytes.resize(done * 3);
    run.length = done * 4;
    readPadding(text, run);
    run.bytes.squeeze();
    return run;
}

std::optional<QByteArray> DecodeBase64(QStringView text)
{
    Base64Run run = DecodeBase64Run(text);
    if (run.length != text.size())
        return std::nullopt;
    return std::move(run.bytes);
}

} // namespace capture
