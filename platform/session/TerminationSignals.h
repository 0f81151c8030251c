// SPDX-License-Identifier: MIT
// SIGTERM and SIGHUP, which the system sends when it wants the program gone (the desktop session
// ends, the machine shuts down, `kill`), turned into a Qt signal on the thread that installed
// the watch, so the program can keep what it holds before it ends. A second such signal while
// the first is handled ends the process at once, as it would without the watch.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers (once per process); the object lives as long as the process.
    static TerminationSignals& instance();

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    TerminationSignals();
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};
