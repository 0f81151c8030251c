// SPDX-License-Identifier: MIT
#include "XServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

// True once a client gets through to the display.
bool takesClients(const QString& display, int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace

XServer::XServer(const QString& screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        problem_ = QStringLiteral("Xvfb or xdotool is not installed");
        return;
    }
    // Servers started at the same moment may reach for the same free display; the one that loses
    // ends at once, and is started again.
    for (int attempt = 0; attempt < 3 && display_.isEmpty(); ++attempt)
        start(xvfb, screen);
}

void XServer::start(const QString& xvfb, const QString& screen)
{
    stop();
    // -displayfd 1: the server picks a free display and writes its number on its output.
    // -noreset: without it the server starts over each time its last client leaves, and a client
    // connecting meanwhile (a window manager, a tray) is turned away and gives up.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                         QStringLiteral("-screen"), QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000)) {
        problem_ = QStringLiteral("Xvfb did not start");
        return;
    }
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(10000))
        number += server_.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        problem_ = QStringLiteral("Xvfb gave no display number: ") +
                   QString::fromLocal8Bit(server_.readAllStandardError()).trimmed().right(300);
        return;
    }
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // The number is written before every way in is open.
    if (!takesClients(display, 15000) || server_.state() != QProcess::Running) {
        problem_ = QStringLiteral("no connection to the X server on ") + display;
        return;
    }
    display_ = display;
}

void XServer::stop()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished();
    }
}

XServer::~XServer()
{
    stop();
}

QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}
