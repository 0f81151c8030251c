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

bool& failing()
{
    static bool next = false;
    return next;
}

// `shown` is what a test reads back: the path as given, or the address.
bool open(const QUrl& url, const QString& shown)
{
    if (qEnvironmentVariableIsSet("SCRIVORA_TEST")) {
        opened().append(shown);
        return !std::exchange(failing(), false);
    }
    return QDesktopServices::openUrl(url);
}

} // namespace

bool ShellOpen(const QString& path)
{
    return open(QUrl::fromLocalFile(path), path);
}

bool ShellOpenUrl(const QUrl& url)
{
    return open(url, url.toString());
}

QStringList shellopen::takeOpened()
{
    return std::exchange(opened(), {});
}

void shellopen::failNext()
{
    failing() = true;
}
