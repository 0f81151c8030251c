// SPDX-License-Identifier: MIT
// The host's one answer to the browser: {"ok": ..., "state": ..., "message": ...}, where the message
// is what the extension shows the user.
#pragma once

#include <QByteArray>
#include <QString>

namespace bridge {

// States beside the receipt states (opened, category, confirm) that only the host can tell.
inline constexpr const char* ReplyHeld = "held";              // still on the clipboard, not taken yet
inline constexpr const char* ReplyNotRunning = "not-running"; // the program does not run: not handed over
inline constexpr const char* ReplyReplaced = "replaced";      // gone from the clipboard without a receipt
inline constexpr const char* ReplyFailed = "failed";          // refused or broken; `why` says why

// The reply for `state`; "ok" is true while the text is with the program or on its way to it.
// `why`, for a failure, is a short Chinese phrase the message ends with.
QByteArray HostReply(const QString& state, const QString& why = QString());

} // namespace bridge
