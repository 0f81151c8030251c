// SPDX-License-Identifier: MIT
// Values written into statement text. Every value concatenated into a statement goes through
// here, so that no value can end its literal early and change what the statement means; text
// the user typed is also cleaned by ChkStr before it is stored, this is the net beneath that.
#pragma once

#include <QString>

namespace sql {

// `value` as a text literal: in apostrophes, each apostrophe within doubled.
inline QString text(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace sql
