// SPDX-License-Identifier: MIT
#include "lib/LibraryObject.h"

#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using Factory = _Scrivlet* (*)();

// The library stays loaded for the life of the process: objects it made may outlive any handle.
Factory loadFactory()
{
    static Factory factory = nullptr;
    if (factory)
        return factory;
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/libScrivletLib.so"));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        throw LibraryError("无法加载组件库：" + library.errorString().toStdString());
    factory = reinterpret_cast<Factory>(library.resolve("CreateScrivlet"));
    if (!factory)
        throw LibraryError("组件库中没有 CreateScrivlet");
    // The library draws new IDs from the program's own clock, so one setting fixes "now" everywhere.
    if (auto setClock = reinterpret_cast<void (*)(ScrivletClock)>(library.resolve("ScrivletSetClock")))
        setClock(&appclock::nowMSecs);
    return factory;
}

std::function<_Scrivlet*()>& objectFactory()
{
    static std::function<_Scrivlet*()> factory;
    return factory;
}

} // namespace

void SetObjectFactory(std::function<_Scrivlet*()> factory)
{
    objectFactory() = std::move(factory);
}

std::unique_ptr<_Scrivlet> CreateObject(const QString& progId)
{
    if (progId.compare(QLatin1String(ScrivletProgId), Qt::CaseInsensitive) != 0)
        throw LibraryError("未知的对象类：" + progId.toStdString());
    if (objectFactory())
        return std::unique_ptr<_Scrivlet>(objectFactory()());
    return std::unique_ptr<_Scrivlet>(loadFactory()());
}
