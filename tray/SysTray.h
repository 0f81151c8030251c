// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

// The notification-area icon the main window hosts.
class Q_DECL_EXPORT SysTray : public QObject
{
    Q_OBJECT
public:
    explicit SysTray(QObject* parent = nullptr);
    ~SysTray() override;

    bool InTray() const { return inTray_; }
    void setInTray(bool show);

    QString ToolTip() const { return toolTip_; }
    void setToolTip(const QString& text);

    void setIcon(const QIcon& icon);

private:
    QSystemTrayIcon* icon_ = nullptr;
    QIcon picture_;
    QString toolTip_;
    bool inTray_ = false;
};
