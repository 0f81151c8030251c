// SPDX-License-Identifier: MIT
#include "transfer/Base64Chunks.h"

namespace {

// What each byte is in base64 text: its value 0..63, or one of these.
enum : unsigned char { Space = 64, Pad = 65, Invalid = 66 };

// Decodes base64 in pieces. A constexpr table maps every byte to its sextet value or to Space, Pad
// or Invalid, and feed uses it to turn whole runs of four letters straight into three bytes. Every
// other character, and every character while a group is part-filled, goes through takeOne. takeOne
// carries the open group in group_, letters_ and pads_ between calls, so a group may be split
// across pieces. Once problem_ is set, feed ignores further text, and finish reports a group still
// open at the end.
struct Values
{
    unsigned char of[256] = {};
    constexpr Values()
    {
        for (auto& v : of)
            v = Invalid;
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            of[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
        for (char c : {' ', '\n', '\r', '\t'})
            of[static_cast<unsigned char>(c)] = Space;
        of[static_cast<unsigned char>('=')] = Pad;
    }
};
constexpr Values values;

} // namespace

void Base64Chunks::feed(QByteArrayView text)
{
    if (damaged() || text.isEmpty())
        return;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = in + text.size();
    const qsizetype start = decoded_.size();
    // Reserves three bytes per four input bytes, plus three for a group begun in an earlier piece.
    // For 10 bytes after a carried 3-letter group that is 6 + 3 = 9, which covers the three groups
    // possible.
    decoded_.resize(start + text.size() / 4 * 3 + 3);
    char* out = decoded_.data() + start;
    while (in < end) {
        // Most of the text is whole groups of four letters.
        if (letters_ == 0 && end - in >= 4) {
            const unsigned a = values.of[in[0]], b = values.of[in[1]], c = values.of[in[2]],
                           d = values.of[in[3]];
            if ((a | b | c | d) < 64 && !ended_) {
                const quint32 bits = a << 18 | b << 12 | c << 6 | d;
                *out++ = char(bits >> 16);
                *out++ = char(bits >> 8);
                *out++ = char(bits);
                in += 4;
                continue;
            }
        }
        if (!takeOne(*in++, out))
            break;
    }
    // Trims to the bytes actually written, dropping the spare room.
    decoded_.resize(out - decoded_.constData());
}

bool Base64Chunks::takeOne(unsigned char c, char*& out)
{
    const unsigned char value = values.of[c];
    if (value == Space) {
        lineBreaks_ += c == '\n';
        return true;
    }
    if (value == Invalid) {
        problem_ = QStringLiteral("base64 数据含有非法字符“%1”").arg(QLatin1Char(char(c)));
        return false;
    }
    if (value == Pad) {
        // Padding fills the last group after two or three letters.
        if (ended_ || letters_ < 2) {
            problem_ = QStringLiteral("base64 数据无法解码");
            return false;
        }
        // Two letters need two pads and three letters need one; until the group reaches four, the
        // pad is only counted.
        if (letters_ + ++pads_ < 4)
            return true;
        // Shifting by 6 per pad puts the letters where a full group holds them. In "TQ==", the 12
        // bits of T and Q are shifted by 12, and bits >> 16 is 77, one byte "M".
        const quint32 bits = group_ << (6 * pads_);
        *out++ = char(bits >> 16);
        if (letters_ == 3)
            *out++ = char(bits >> 8);
        ended_ = true;
        group_ = 0;
        letters_ = pads_ = 0;
        return true;
    }
    // A letter after a pad in the same group, or after the end, is refused.
    if (ended_ || pads_ > 0) {
        problem_ = QStringLiteral("base64 数据在结束标记“=”之后仍有内容");
        return false;
    }
    group_ = group_ << 6 | value;
    if (++letters_ == 4) {
        *out++ = char(group_ >> 16);
        *out++ = char(group_ >> 8);
        *out++ = char(group_);
        group_ = 0;
        letters_ = 0;
    }
    return true;
}

bool Base64Chunks::finish()
{
    // A group left open at the end is reported with the count of missing characters: three letters
    // and no pad give 4 - 3 = 1.
    if (!damaged() && letters_ + pads_ != 0)
        problem_ =
            QStringLiteral("base64 数据不完整（末尾缺少 %1 个字符），可能被截断").arg(4 - letters_ - pads_);
    return !damaged();
}
