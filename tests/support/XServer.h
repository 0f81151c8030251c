// SPDX-License-Identifier: MIT
// A private X server for tests that need a real one: the clipboard between processes, a window
// manager, a system tray.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class XServer
{
public:
    // Starts Xvfb on a free display with one screen of the given size; running() tells whether
    // it came up and takes clients.
    explicit XServer(const QString& screen = QStringLiteral("1024x768x24"));
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !display_.isEmpty(); }
    QString display() const { return display_; }
    // Why the server is not running (Xvfb missing, no display number, no connection).
    QString problem() const { return problem_; }

    // An environment for programs that should use this server.
    QProcessEnvironment environment() const;

private:
    void start(const QString& xvfb, const QString& screen);
    void stop();

    QProcess server_;
    QString display_;
    QString problem_;
};
