// SPDX-License-Identifier: MIT
// The project's pages on the web, named in one place for the help menu.
#pragma once

#include <QString>

namespace links {

inline QString HomePage()
{
    return QStringLiteral("https://github.com/scrivora/scrivora");
}
// Questions and talk among users.
inline QString Forum()
{
    return HomePage() + QStringLiteral("/discussions");
}
// Reports of faults and wishes.
inline QString Feedback()
{
    return HomePage() + QStringLiteral("/issues");
}
// Released versions to download.
inline QString Releases()
{
    return HomePage() + QStringLiteral("/releases");
}

} // namespace links
