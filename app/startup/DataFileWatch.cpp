// SPDX-License-Identifier: MIT
#include "app/startup/DataFileWatch.h"

#include "platform/ui/MsgBox.h"
#include "store/DataFileHealth.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcDataWatch, "scrivora.startup.datacheck")

namespace {

constexpr int ReportDelayMs = 300;
constexpr int RetryDelayMs = 30000;
constexpr int MaxRetries = 20;

} // namespace

DataFileWatch& DataFileWatch::instance()
{
    static DataFileWatch* watch = new DataFileWatch; // lives as long as the process
    return *watch;
}

void DataFileWatch::start()
{
    if (started_)
        return;
    started_ = true;
    // A check of a large file takes seconds; the program may end before it does.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &DataFileWatch::wait);
    runCheck();
}

void DataFileWatch::runCheck()
{
    delete thread_;
    thread_ = QThread::create([this] {
        QString problem;
        const DataFileCheck result = CheckDataFileGivingWay(&problem);
        QMetaObject::invokeMethod(
            this, [this, result, problem] { onChecked(result, problem); }, Qt::QueuedConnection);
    });
    thread_->setObjectName(QStringLiteral("data file check"));
    thread_->start(QThread::LowPriority);
}

void DataFileWatch::wait()
{
    if (thread_)
        thread_->wait();
}

void DataFileWatch::setWindow(QWidget* window)
{
    window_ = window;
    // Not from inside the caller: the splash window that shows the main window is still closing
    // then, and would cover the message.
    QTimer::singleShot(ReportDelayMs, this, &DataFileWatch::report);
}

void DataFileWatch::onChecked(DataFileCheck result, const QString& problem)
{
    if (result == DataFileCheck::GaveWay) {
        // The user is saving; try again once the program has been left alone for a while.
        if (++retries_ <= MaxRetries)
            QTimer::singleShot(RetryDelayMs, this, &DataFileWatch::runCheck);
        return;
    }
    finished_ = true;
    const bool sound = result == DataFileCheck::Sound;
    problem_ = sound ? QString() : problem;
    qCInfo(lcDataWatch) << "data file check ended:" << (sound ? "sound" : "damaged");
    Q_EMIT checked(sound, problem_);
    report();
}

void DataFileWatch::report()
{
    if (!finished_ || problem_.isEmpty() || reported_ || !window_ || !window_->isVisible())
        return;
    reported_ = true;
    const QString text =
        QStringLiteral("检查发现数据文件已损坏，部分文章可能已无法读取或保存。\n\n检查结果：") +
        problem_.left(400) + QStringLiteral("\n\n");
    const bool canRestore = isSignalConnected(QMetaMethod::fromSignal(&DataFileWatch::restoreRequested));
    if (!canRestore) {
        MsgBox(text + QStringLiteral("请尽快用菜单“其他 → 数据库 → 恢复数据库”从备份中恢复数据。"),
               msgbox::Critical, QStringLiteral("错误"));
        return;
    }
    if (MsgBox(text + QStringLiteral("是否现在从备份中恢复数据？"), msgbox::YesNo | msgbox::Critical,
               QStringLiteral("错误")) == msgbox::Yes)
        Q_EMIT restoreRequested();
}
