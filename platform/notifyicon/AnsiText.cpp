// SPDX-License-Identifier: MIT
#include "platform/notifyicon/AnsiText.h"

#include <iconv.h>

#include <cerrno>

namespace ansitext {

namespace {

// Converts with iconv; answers an empty array when the conversion is not available.
QByteArray convert(const char* to, const char* from, const QByteArray& input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character the other side cannot hold: put "?" in its place and go on after it.
        if (outLeft == 0)
            break;
        *out++ = '?';
        --outLeft;
        // Skip the whole UTF-8 sequence (or one byte of anything else).
        int skip = 1;
        const auto lead = static_cast<unsigned char>(*in);
        if (qstrcmp(from, "UTF-8") == 0)
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        skip = qMin<int>(skip, int(inLeft));
        in += skip;
        inLeft -= size_t(skip);
    }
    iconv_close(cd);
    output.truncate(int(out - output.data()));
    return output;
}

} // namespace

QByteArray toField(const QString& text, int fieldSize)
{
    QByteArray field(fieldSize, '\0');
    if (fieldSize <= 0)
        return {};
    const QByteArray gbk = convert("GBK", "UTF-8", text.toUtf8());
    // Walk whole characters: a GBK lead byte (0x81..0xFE) starts a two-byte character.
    int used = 0;
    while (used < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[used]);
        const int width = byte >= 0x81 && byte <= 0xFE && used + 1 < gbk.size() ? 2 : 1;
        if (used + width > fieldSize - 1)
            break;
        used += width;
    }
    std::copy(gbk.constData(), gbk.constData() + used, field.data());
    return field;
}

QString fromField(const char* field, int fieldSize)
{
    const int length = int(qstrnlen(field, uint(fieldSize)));
    const QByteArray utf8 = convert("UTF-8", "GBK", QByteArray(field, length));
    return QString::fromUtf8(utf8);
}

} // namespace ansitext
