// SPDX-License-Identifier: MIT
#include "platform/registry/MimeClasses.h"

#include <QLocale>
#include <QMimeDatabase>

namespace registry {
namespace {

bool hasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// The registry of a Chinese system describes file types in Chinese. The MIME database answers in
// the language of the default locale, so it is asked in Chinese whatever this process runs in;
// a type without a Chinese description is named by its extension.
QString chineseComment(const QMimeType& type)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString comment = type.comment();
    QLocale::setDefault(previous);
    if (hasChinese(comment))
        return comment;
    const QString suffix = type.preferredSuffix();
    return suffix.isEmpty() ? comment : suffix.toUpper() + QStringLiteral(" 文件");
}

} // namespace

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
    return chineseComment(type);
}

} // namespace registry
