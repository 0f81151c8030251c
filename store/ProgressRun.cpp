// SPDX-License-Identifier: MIT
#include "store/ProgressRun.h"

#include "store/WorkProgress.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// Work on the data file cannot be stopped half-way: the dialog refuses Escape and its close box.
class BusyDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;
    // Empty override: Escape, which calls reject, no longer closes the dialog.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

// The worker captures locals by reference, so the join below must happen before any of them go out
// of scope. The join also makes `result` safe to read afterwards. A 50 ms timer checks `finished`
// and otherwise copies the percentage, held at 99 until the work is done. The loop ignores user
// input, while painting and timers still run.
bool RunWithProgress(QWidget* owner, const QString& label, WorkProgress& progress,
                     const std::function<bool()>& work)
{
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread worker([&] {
        try {
            result = work();
        } catch (...) {
            result = false;
        }
        finished.store(true);
    });

    // Range 0 to 100 with no cancel button. setMinimumDuration(400) keeps the dialog hidden for
    // work that ends sooner. Auto reset and auto close are off, so reaching 100 does not close or
    // reset it by itself.
    BusyDialog dialog(label, QString(), 0, 100, owner);
    dialog.setWindowTitle(owner ? owner->windowTitle() : QString());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setCancelButton(nullptr);
    dialog.setMinimumDuration(400);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setValue(0);

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished.load()) {
            loop.quit();
            return;
        }
        dialog.setValue(std::min(99, progress.percent()));
    });
    poll.start();
    // If the work has already finished, the loop is skipped. If it finishes just after this check,
    // the next timer tick quits the loop.
    if (!finished.load())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();
    worker.join();
    dialog.setValue(100);
    dialog.hide();
    return result;
}
