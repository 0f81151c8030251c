// SPDX-License-Identifier: MIT
#include "transfer/Utf16Source.h"

namespace {

// Bytes of the file converted at a time.
constexpr qint64 Piece = 256 * 1024;

} // namespace

std::unique_ptr<Utf16Source> Utf16Source::forFile(QIODevice& file)
{
    // An XML file begins with "<" or a byte order mark; the first four bytes tell the encoding.
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForData(file.peek(4), u'<');
    if (!encoding || (*encoding != QStringConverter::Utf16 && *encoding != QStringConverter::Utf16LE &&
                      *encoding != QStringConverter::Utf16BE))
        return nullptr;
    auto source = std::make_unique<Utf16Source>(file, *encoding);
    source->open(QIODevice::ReadOnly);
    return source;
}

Utf16Source::Utf16Source(QIODevice& file, QStringConverter::Encoding encoding)
    : file_(file), decoder_(encoding)
{
}

qint64 Utf16Source::readData(char* data, qint64 maxSize)
{
    while (used_ == pending_.size()) {
        const QByteArray raw = file_.read(Piece);
        if (raw.isEmpty())
            return used_ == pending_.size() && !file_.atEnd() ? -1 : 0;
        // The decoder keeps a byte cut off at the end of a piece for the next one and drops the
        // byte order mark; the first half of a character written as two 16-bit units waits here
        // for its second half, or it would become two replacement characters.
        QString text = carried_ + QString(decoder_.decode(raw));
        carried_.clear();
        if (!text.isEmpty() && text.back().isHighSurrogate() && !file_.atEnd()) {
            carried_ = text.back();
            text.chop(1);
        }
        pending_ = text.toUtf8();
        used_ = 0;
    }
    const qint64 n = std::min<qint64>(maxSize, pending_.size() - used_);
    memcpy(data, pending_.constData() + used_, size_t(n));
    used_ += n;
    return n;
}
