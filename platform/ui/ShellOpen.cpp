// SPDX-License-Identifier: MIT
#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace {
QStringList& opened()
{
    static QStringList paths;
    return paths;
}
} // namespace

bool ShellOpen(const QString& path)
{
    if (qEnvironmentVariableIsSet("SCRIVORA_TEST")) {
        opened().append(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QStringList shellopen::takeOpened()
{
    return std::exchange(opened(), {});
}
