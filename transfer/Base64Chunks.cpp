// SPDX-License-Identifier: MIT
#include "transfer/Base64Chunks.h"

namespace {

// Characters are decoded in runs of this many (a multiple of four).
constexpr qsizetype Run = 64 * 1024;

bool inAlphabet(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/';
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}

} // namespace

void Base64Chunks::feed(QStringView text)
{
    if (damaged())
        return;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (isSpace(c))
            continue;
        if (c == u'=') {
            padded_ = true;
            pending_.append('=');
            continue;
        }
        if (!inAlphabet(c) || padded_) {
            problem_ = padded_ ? QStringLiteral("base64 数据在结束标记“=”之后仍有内容")
                               : QStringLiteral("base64 数据含有非法字符“%1”").arg(qc);
            return;
        }
        pending_.append(char(c));
        if (pending_.size() >= Run)
            decodePending();
    }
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
