// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "store/DataFileHealth.h"

class QThread;
class QWidget;

// Checks the whole data file in the background once the program has started, so that a damaged
// page is found before the user reads it, not when he does; the window never waits for it, and a
// save never waits for it either: the check gives way and runs again later.
// Damage is reported in a message over the main window as soon as both are there, with the offer
// to restore the data from a backup.
class DataFileWatch : public QObject
{
    Q_OBJECT

public:
    static DataFileWatch& instance();

    // Starts the check on a worker thread (once per run).
    void start();
    // The window that reports damage; a damage found before it showed is reported now.
    void setWindow(QWidget* window);
    // Waits for a running check to end (at shutdown, and in tests).
    void wait();

    bool finished() const { return finished_; }
    const QString& problem() const { return problem_; }

Q_SIGNALS:
    // The check has ended: `sound` false with the engine's description of the damage.
    void checked(bool sound, const QString& problem);
    // The user answered Yes to restoring after the damage was reported. The restore command
    // connects here; without a receiver the message only tells where that command is.
    void restoreRequested();

private:
    DataFileWatch() = default;
    void runCheck();
    void onChecked(DataFileCheck result, const QString& problem);
    void report();

    QThread* thread_ = nullptr;
    bool started_ = false;
    int retries_ = 0;
    QPointer<QWidget> window_;
    bool finished_ = false;
    bool reported_ = false;
    QString problem_;
};
