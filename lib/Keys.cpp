// SPDX-License-Identifier: MIT
// Registry members.
#include "lib/Scrivlet.h"

#include "platform/registry/Registry.h"

namespace {

// Key names are joined with "\" into one path below the root.
QString keyPath(const QString& keyName, const QString& subKey)
{
    return keyName + u'\\' + subKey;
}

} // namespace

QString Scrivlet::GetExtType(const QString& KeyName)
{
    if (registry::openKey(registry::LocalMachine, KeyName) != registry::Success)
        return QString();
    const auto value = registry::queryValue(registry::LocalMachine, KeyName, QString());
    if (!value || value->type != registry::TypeString)
        return QString();
    // The value is read into a 255-byte buffer; a longer one makes the read fail.
    constexpr qsizetype BufferSize = 255;
    const QString text = value->text.section(QChar(u'\0'), 0, 0);
    return text.toUtf8().size() < BufferSize ? text : QString();
}

qint32 Scrivlet::CreateKey(KeyRoots KeyRoot, const QString& KeyName, const QString& StrKey)
{
    return registry::createKey(KeyRoot, keyPath(KeyName, StrKey));
}

qint32 Scrivlet::SetKeyValue(KeyRoots KeyRoot, const QString& KeyName, const QString& ValueName,
                             const QVariant& Value, KeyTypes KeyType)
{
    const QString path = keyPath(KeyName, QString());
    const qint32 opened = registry::openKey(KeyRoot, path);
    if (opened != registry::Success)
        return opened;
    switch (KeyType) {
    case REG_SZ:
        return registry::setString(KeyRoot, path, ValueName, Value.toString());
    case REG_DWORD:
        return registry::setDword(KeyRoot, path, ValueName, quint32(Value.toInt()));
    }
    return 0;
}
