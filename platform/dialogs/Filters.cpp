// SPDX-License-Identifier: MIT
#include "platform/dialogs/Filters.h"

namespace dialogs {

QStringList toQtFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& raw : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            QString pattern = raw.trimmed();
            // "*.*" is every file on the platform the filters were written for; here it would
            // hide the many files whose names have no dot.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()}) {
                if (!variant.isEmpty() && !patterns.contains(variant))
                    patterns.append(variant);
            }
        }
        if (patterns.isEmpty())
            continue;
        result.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return result;
}

int filterPosition(const QStringList& filters, const QString& selected)
{
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == selected)
            return int(i) + 1;
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].startsWith(selected + QStringLiteral(" (")) &&
            filters[i].indexOf(u'(', selected.size() + 2) < 0)
            return int(i) + 1;
    return 0;
}

} // namespace dialogs
