// SPDX-License-Identifier: MIT
#include "browser/NativeFrame.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace bridge {

namespace {

// Reads exactly `size` bytes unless the input ends first.
qint64 readFully(const std::function<qint64(char*, qint64)>& read, char* into, qint64 size)
{
    // Loops because one read may return fewer bytes than asked, as a pipe hands over what it has.
    // A zero or negative count ends the loop, so callers compare the returned total with `size` to
    // detect a short input.
    qint64 done = 0;
    while (done < size) {
        const qint64 got = read(into + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

Frame refused(const QString& error)
{
    return {false, QString(), error};
}

} // namespace

// Reads the 4-byte length, checks it against MaxFrameBytes before allocating the body, then reads
// exactly that many bytes and parses them. Each failure becomes a refused frame with its own error
// text.
Frame ReadFrame(const std::function<qint64(char*, qint64)>& read)
{
    char header[4];
    const qint64 got = readFully(read, header, sizeof header);
    // Zero bytes means the input ended before any message; one to three bytes is a cut-off header.
    if (got == 0)
        return refused(QStringLiteral("no message"));
    if (got < qint64(sizeof header))
        return refused(QStringLiteral("message length cut short (%1 of 4 bytes)").arg(got));
    quint32 length = 0;
    // The bytes are taken in the machine's own order. On a little-endian machine, 05 00 00 00
    // gives a length of 5.
    std::memcpy(&length, header, sizeof length);
    if (length > MaxFrameBytes)
        return refused(
            QStringLiteral("message of %1 bytes is over the limit of %2").arg(length).arg(MaxFrameBytes));

    QByteArray body(qsizetype(length), Qt::Uninitialized);
    const qint64 bodyBytes = readFully(read, body.data(), length);
    if (bodyBytes < qint64(length))
        return refused(
            QStringLiteral("message shorter than its length (%1 of %2 bytes)").arg(bodyBytes).arg(length));

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refused(
            QStringLiteral("malformed JSON: %1 at %2").arg(parseError.errorString()).arg(parseError.offset));
    const QJsonValue text = document.object().value(QStringLiteral("text"));
    // A non-object document yields an empty object here, so `text` is undefined. Arrays and
    // messages without a string "text" are both refused.
    if (!document.isObject() || !text.isString())
        return refused(QStringLiteral("the message has no text"));
    return {true, text.toString(), QString()};
}

QByteArray EncodeFrame(const QByteArray& json)
{
    // Uses the same byte order as ReadFrame: the 2-byte "{}" becomes 02 00 00 00 followed by "{}"
    // on a little-endian machine.
    const quint32 length = quint32(json.size());
    QByteArray frame(reinterpret_cast<const char*>(&length), sizeof length);
    return frame + json;
}

} // namespace bridge
