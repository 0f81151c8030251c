// SPDX-License-Identifier: MIT
#include "desktop/DesktopIdentity.h"

#include "app/mainwindow/AppIcon.h"

#include <QApplication>

namespace identity {

QString DesktopFileName()
{
    return QStringLiteral(SCRIVORA_DESKTOP_ID);
}

QString WindowClass()
{
    return QStringLiteral(SCRIVORA_WM_CLASS);
}

void Apply()
{
    QApplication::setApplicationName(WindowClass());
    QApplication::setApplicationVersion(QStringLiteral(SCRIVORA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Scrivora"));
    QApplication::setOrganizationDomain(QStringLiteral(SCRIVORA_DOMAIN));
    QGuiApplication::setDesktopFileName(DesktopFileName());
    QApplication::setWindowIcon(AppIcon());
}

} // namespace identity
