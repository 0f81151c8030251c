// SPDX-License-Identifier: MIT
// User text on its way into the stores passes through the library's ChkStr (trimmed, apostrophes
// removed) or ChkContent (article text).
#pragma once

#include "lib/ScrivletLib.h"
#include "store/Global.h"

#include <QString>

namespace usecases {

inline QString cleanName(const QString& text)
{
    return Global::Lib().ChkStr(text);
}

inline QString cleanContent(const QString& text)
{
    return Global::Lib().ChkContent(text);
}

} // namespace usecases
