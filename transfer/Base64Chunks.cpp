// SPDX-License-Identifier: MIT
#include "transfer/Base64Chunks.h"

namespace {

// Characters are decoded in runs of this many (a multiple of four).
constexpr qsizetype Run = 64 * 1024;

enum Kind : unsigned char { Invalid, Letter, Space, Pad };

// What each byte is in base64 text.
struct Kinds
{
    Kind of[256] = {};
    constexpr Kinds()
    {
        for (int c = 'A'; c <= 'Z'; ++c)
            of[c] = Letter;
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = Letter;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = Letter;
        of[int('+')] = Letter;
        of[int('/')] = Letter;
        for (char c : {' ', '\n', '\r', '\t'})
            of[int(c)] = Space;
        of[int('=')] = Pad;
    }
};
constexpr Kinds kinds;

} // namespace

void Base64Chunks::feed(QStringView text)
{
    if (damaged())
        return;
    // Characters outside Latin-1 become '?', which is no base64 character either.
    const QByteArray bytes = text.toLatin1();
    const qsizetype start = pending_.size();
    pending_.resize(start + bytes.size());
    char* out = pending_.data() + start;
    for (const char c : bytes) {
        switch (kinds.of[static_cast<unsigned char>(c)]) {
        case Space:
            continue;
        case Pad:
            padded_ = true;
            *out++ = '=';
            continue;
        case Letter:
            if (!padded_) {
                *out++ = c;
                continue;
            }
            problem_ = QStringLiteral("base64 数据在结束标记“=”之后仍有内容");
            return;
        case Invalid:
            problem_ = QStringLiteral("base64 数据含有非法字符“%1”").arg(QLatin1Char(c));
            return;
        }
    }
    pending_.truncate(out - pending_.constData());
    if (pending_.size() >= Run)
        decodePending();
}

void Base64Chunks::decodePending()
{
    const qsizetype whole = pending_.size() - pending_.size() % 4;
    if (whole == 0)
        return;
    const auto result =
        QByteArray::fromBase64Encoding(pending_.left(whole), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        problem_ = QStringLiteral("base64 数据无法解码");
        return;
    }
    decoded_.append(*result);
    pending_.remove(0, whole);
}

bool Base64Chunks::finish()
{
    if (damaged())
        return false;
    decodePending();
    if (!damaged() && !pending_.isEmpty())
        problem_ = QStringLiteral("base64 数据不完整（末尾缺少 %1 个字符），可能被截断")
                       .arg(4 - pending_.size() % 4);
    return !damaged();
}
