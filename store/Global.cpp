// SPDX-License-Identifier: MIT
#include "store/Global.h"

#include "lib/LibraryObject.h"
#include "lib/ScrivletLib.h"
#include "platform/datahome/DataHome.h"

namespace {

// Starts empty. AppPath fills it lazily, and setAppPath replaces it.
QString& appPathValue()
{
    static QString path;
    return path;
}

std::unique_ptr<_Scrivlet>& libraryObject()
{
    static std::unique_ptr<_Scrivlet> object;
    return object;
}

} // namespace

namespace Global {

// Computed once from datahome and then cached. Because emptiness is the "not yet known" mark,
// setAppPath with an empty path makes the next call compute it again.
QString AppPath()
{
    if (appPathValue().isEmpty())
        appPathValue() = datahome::ForThisProgram().path;
    return appPathValue();
}

// Strips trailing slashes but never the last character. For example "/tmp/data//" becomes
// "/tmp/data", while "/" stays "/".
void setAppPath(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    appPathValue() = p;
}

QString AppFile(const QString& name)
{
    return AppPath() + QLatin1Char('/') + name;
}

// Created lazily. If CreateObject throws, the pointer stays null and the exception reaches the
// caller, so the next call tries again.
_Scrivlet& Lib()
{
    if (!libraryObject())
        libraryObject() = CreateObject(QLatin1String(ScrivletProgId));
    return *libraryObject();
}

// Destroys any library object already in place.
void SetLib(std::unique_ptr<_Scrivlet> object)
{
    libraryObject() = std::move(object);
}

void ReleaseLib()
{
    libraryObject().reset();
}

} // namespace Global
