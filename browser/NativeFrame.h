// SPDX-License-Identifier: MIT
// One native-messaging message: a 32-bit length in the machine's byte order, then that many bytes
// of UTF-8 JSON. The browser sends {"text": "..."}.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace bridge {

// The largest message a browser sends to its host: Chromium's limit for that direction (Firefox
// allows more). The other direction, host to browser, is limited to 1 MB, but the host only
// answers with a few words.
inline constexpr quint32 MaxFrameBytes = 64 * 1024 * 1024;

struct Frame
{
    bool ok = false;
    QString text;  // the "text" member when ok
    QString error; // why the frame was refused otherwise
};

// Reads one frame through `read` (which fills up to n bytes and returns how many, 0 at the end).
Frame ReadFrame(const std::function<qint64(char*, qint64)>& read);

// The bytes of one frame around `json`.
QByteArray EncodeFrame(const QByteArray& json);

} // namespace bridge
