// SPDX-License-Identifier: MIT
#include "platform/registry/MimeClasses.h"

#include <QMimeDatabase>

namespace registry {

std::optional<QString> mimeClassDefault(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QMimeDatabase db;
    if (name.startsWith(u'.')) {
        if (name.size() < 2)
            return std::nullopt;
        const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("file") + name);
        if (types.isEmpty())
            return std::nullopt;
        return types.first().name();
    }
    const QMimeType type = db.mimeTypeForName(name);
    if (!type.isValid())
        return std::nullopt;
    return type.comment();
}

} // namespace registry
