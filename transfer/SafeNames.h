// SPDX-License-Identifier: MIT
// File and folder names an export can write on any common file system: no separators, no control
// characters, none of the names Windows reserves, not too long (cut on a character boundary, so a
// long Chinese title never ends in half a character), and distinct within their folder.
#pragma once

#include <QSet>
#include <QString>

namespace safenames {

// The longest name part before an extension or a number, in UTF-8 bytes (file systems allow 255;
// room is left for " (12)", ".files" and the extension).
inline constexpr int MaxBytes = 160;

// A name made safe; `fallback` when nothing usable is left.
QString safe(const QString& name, const QString& fallback = QStringLiteral("未命名"));

// The names already given in one folder; hands out distinct ones (letter case ignored).
class Folder
{
public:
    // `base` (made safe) with `suffix` (".html", or empty), numbered " (2)", " (3)" … when taken.
    QString claim(const QString& base, const QString& suffix = QString());
    // Reserves names that must not be handed out.
    void reserve(const QString& name) { taken_.insert(name.toLower()); }

private:
    QSet<QString> taken_;
};

} // namespace safenames
