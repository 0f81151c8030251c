// SPDX-License-Identifier: MIT
// Base64 read straight from the text of a hand-over. A capture carries megabytes of it, inline in
// the HTML; reading it where it stands, in one pass that finds its end as it decodes, spares the
// copies and the scans that decoding it as a separate string would need. Where the processor has
// AVX2 the groups are decoded 32 characters at a time.
#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace capture {

struct Base64Run
{
    QByteArray bytes;
    qsizetype length = 0; // characters of the text read: whole groups of four
};

// The base64 at the start of `text`: groups of four characters of the alphabet (A-Z a-z 0-9 + /),
// the last of which may end in one or two '=' of padding. Reading stops before the first group that
// does not continue the run (a character outside the alphabet, a misplaced '=', an incomplete group
// at the end of the text), so a run is read whole or up to where the text stops being base64.
Base64Run DecodeBase64Run(QStringView text);

// The whole of `text` as base64, or nothing when any of it is not.
std::optional<QByteArray> DecodeBase64(QStringView text);

} // namespace capture
