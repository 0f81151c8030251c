// SPDX-License-Identifier: MIT
// The main window's size and state: never smaller than its minimum, hidden to the tray when it is
// minimised, and its last state other than minimised kept in WindowStyle and in Config.ini.
#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainLayout.h"
#include "config/Config.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/Units.h"
#include "store/Global.h"

#include <QAction>
#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcWindowState, "scrivora.mainwindow.state", QtInfoMsg)

QSize FrmMain::minimumWindowSize()
{
    return units::twipsToPx(QRect(QPoint(0, 0), QSize(mainlayout::MinWidth, mainlayout::MinHeight))).size();
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    windowResized();
}

void FrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        windowResized();
}

void FrmMain::windowResized()
{
    if (isMinimized()) {
        // With neither a tray icon nor the floating window to bring it back, a hidden window would
        // be out of reach: it stays minimised on the task bar instead.
        if (!m_capture || !m_capture->canBringBack())
            return;
        // Minimising puts the window away to the tray; hidden once the state change is through.
        m_capture->ShowFrm->setText(CaptureCommands::HiddenCaption);
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
        return;
    }
    // A window manager may set a size below the minimum; it springs back.
    const QSize least = minimumWindowSize();
    if (width() < least.width() || height() < least.height()) {
        QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumWindowSize())); });
        return;
    }
    if (!isVisible())
        return;
    const int style = isMaximized() ? 2 : 0;
    if (style != WindowStyle)
        qCDebug(lcWindowState) << "WindowStyle" << style;
    WindowStyle = style;
    const QString ini = config::ConfigPath(Global::AppPath());
    if (!config::WriteConfig(Global::Lib(), ini, QStringLiteral("WindowStyle"), QString::number(style)))
        qCWarning(lcWindowState) << "the window state could not be written to" << ini;
}
