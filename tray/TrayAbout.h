// SPDX-License-Identifier: MIT
// The tray control's about box: its name, version and a link.
#pragma once

#include <QDialog>

class QLabel;

class TrayAbout : public QDialog
{
    Q_OBJECT
public:
    // The library's title and version as the about box shows them.
    static constexpr const char* Title = "Traylum32";
    static constexpr int Major = 1;
    static constexpr int Minor = 0;
    static constexpr int Revision = 0;

    explicit TrayAbout(QWidget* parent = nullptr);

    QString nameLine() const;
    QString versionLine() const;
    // Where the link leads.
    QUrl linkTarget() const;

private:
    QLabel* m_lblName = nullptr;    // lblName
    QLabel* m_lblVersion = nullptr; // lblVersion
    QLabel* m_lblLink = nullptr;    // lblLink
};
