// SPDX-License-Identifier: MIT
#include "tray/SysTray.h"

#include <QSystemTrayIcon>

SysTray::SysTray(QObject* parent) : QObject(parent) {}

SysTray::~SysTray()
{
    setInTray(false);
}

void SysTray::setInTray(bool show)
{
    if (show == inTray_)
        return;
    inTray_ = show;
    if (show) {
        icon_ = new QSystemTrayIcon(picture_, this);
        icon_->setToolTip(toolTip_);
        if (QSystemTrayIcon::isSystemTrayAvailable())
            icon_->show();
    } else {
        delete icon_;
        icon_ = nullptr;
    }
}

void SysTray::setToolTip(const QString& text)
{
    toolTip_ = text;
    if (icon_)
        icon_->setToolTip(text);
}

void SysTray::setIcon(const QIcon& icon)
{
    picture_ = icon;
    if (icon_)
        icon_->setIcon(icon);
}
