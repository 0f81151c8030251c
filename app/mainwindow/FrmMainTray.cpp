// SPDX-License-Identifier: MIT
// The main window's side of the tray icon: a left double-click restores the window, and every
// mouse-up goes on to the floating window's mouse routine.
#include "app/mainwindow/FrmMain.h"

#include <QLoggingCategory>

#include "app/mainwindow/CaptureCommands.h"
#include "tray/SysTray.h"

Q_LOGGING_CATEGORY(lcMainTray, "scrivora.mainwindow.tray", QtInfoMsg)

void FrmMain::connectTray()
{
    connect(m_sysTray, &SysTray::MouseDblClick, this, [this](qint16& button, qint32&, qint32&, qint32&) {
        if (button == 1)
            RestoreFromTray();
    });
    connect(m_sysTray, &SysTray::MouseUp, this, [this](qint16& button, qint32&, qint32&, qint32&) {
        qCDebug(lcMainTray) << "MenE" << button;
        Q_EMIT MenE(button, false);
    });
}

void FrmMain::RestoreFromTray()
{
    // The same road as the menu item ShowFrm: the remembered state, shown, and the item's caption.
    m_capture->BringBack();
}
