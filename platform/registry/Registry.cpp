// SPDX-License-Identifier: MIT
#include "platform/registry/Registry.h"

#include "platform/registry/Hive.h"
#include "platform/registry/MimeClasses.h"

#include <QStandardPaths>
#include <QStringList>

namespace registry {
namespace {

// Maps the three supported root handles to the name that begins every path in the hive. Any other
// handle gives nothing, which the write functions report as InvalidHandle and queryValue as no
// value.
std::optional<QString> rootName(quint32 root)
{
    switch (root) {
    case ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    default:
        return std::nullopt;
    }
}

// The key path split into names; empty names from doubled or trailing "\" are dropped.
QStringList names(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// Joins the root and the key names with "\", so ("HKEY_CURRENT_USER", {"A", "B"}) gives
// "HKEY_CURRENT_USER\A\B". An empty list gives the root alone.
QString fullPath(const QString& root, const QStringList& parts)
{
    return parts.isEmpty() ? root : root + u'\\' + parts.join(u'\\');
}

// The class name when `parts` addresses HKEY_LOCAL_MACHINE\SOFTWARE\Classes\<name>.
std::optional<QString> mimeClassName(quint32 root, const QStringList& parts)
{
    // Only a path of exactly three names qualifies, so a deeper key such as
    // SOFTWARE\Classes\.pdf\OpenWithList is never answered from the MIME database.
    if (root != LocalMachine || parts.size() != 3 ||
        parts[0].compare(u"SOFTWARE", Qt::CaseInsensitive) != 0 ||
        parts[1].compare(u"Classes", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return parts[2];
}

// Loads the whole hive, changes one value and saves the whole file. The key must already exist
// (createKey first); otherwise the result is FileNotFound and nothing is written.
qint32 setValue(quint32 root, const QString& path, const QString& name, const Value& value)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return InvalidHandle;
    const QString file = hivePath();
    Hive hive = Hive::load(file);
    Key* key = hive.find(fullPath(*rootText, names(path)));
    if (!key)
        return FileNotFound;
    bool replaced = false;
    for (NamedValue& v : key->values) {
        // Value names match regardless of case, so writing "Path" over "path" replaces the value
        // but keeps the stored spelling of its name.
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            replaced = true;
            break;
        }
    }
    // A new name is appended, so values keep the order in which they were first written.
    if (!replaced)
        key->values.append(NamedValue{name, value});
    // Any failure to save is reported as AccessDenied, whatever its cause.
    return hive.save(file) ? Success : AccessDenied;
}

} // namespace

QString hivePath()
{
    const QString overridden = qEnvironmentVariable("SCRIVORA_REGISTRY");
    // An empty variable counts as unset and falls through to the config folder.
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Scrivora/registry.ini");
}

qint32 createKey(quint32 root, const QString& path)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return InvalidHandle;
    const QString file = hivePath();
    Hive hive = Hive::load(file);
    const QStringList parts = names(path);
    // Parents are created with the key, as the platform does.
    for (qsizetype n = 1; n <= parts.size(); ++n)
        hive.ensure(fullPath(*rootText, parts.mid(0, n)));
    return hive.save(file) ? Success : AccessDenied;
}

qint32 openKey(quint32 root, const QString& path)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return InvalidHandle;
    const QStringList parts = names(path);
    // A path that is empty, or made only of separators, names the root itself; it opens without
    // the hive being loaded.
    if (parts.isEmpty())
        return Success;
    Hive hive = Hive::load(hivePath());
    if (hive.find(fullPath(*rootText, parts)))
        return Success;
    // A key missing from the hive still opens when it names a class that the MIME database knows,
    // so SOFTWARE\Classes\.pdf opens without ever being created.
    const auto mimeClass = mimeClassName(root, parts);
    return mimeClass && mimeClassDefault(*mimeClass) ? Success : FileNotFound;
}

qint32 setString(quint32 root, const QString& path, const QString& name, const QString& text)
{
    return setValue(root, path, name, Value{TypeString, text, 0});
}

qint32 setDword(quint32 root, const QString& path, const QString& name, quint32 value)
{
    return setValue(root, path, name, Value{TypeDword, QString(), value});
}

std::optional<Value> queryValue(quint32 root, const QString& path, const QString& name)
{
    const auto rootText = rootName(root);
    if (!rootText)
        return std::nullopt;
    const QStringList parts = names(path);
    Hive hive = Hive::load(hivePath());
    // A key present in the hive is answered only from the hive. A stored class key therefore hides
    // the database's default, even when it lacks the requested value.
    if (Key* key = hive.find(fullPath(*rootText, parts))) {
        for (const NamedValue& v : key->values) {
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return v.value;
        }
        return std::nullopt;
    }
    const auto mimeClass = mimeClassName(root, parts);
    // The database supplies only the default value, the one with the empty name, and always as a
    // string.
    if (!mimeClass || !name.isEmpty())
        return std::nullopt;
    if (const auto text = mimeClassDefault(*mimeClass))
        return Value{TypeString, *text, 0};
    return std::nullopt;
}

} // namespace registry
