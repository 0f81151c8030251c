// SPDX-License-Identifier: MIT
// Long file work (backup, compaction, restore of a large data file) runs on a worker thread
// while the window stays painted and a progress dialog shows how far it has come. The dialog is
// modal for the whole application, so nothing else reaches the data file meanwhile.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class WorkProgress;

// Runs `work` and returns its result; an exception thrown by it counts as false. The dialog
// appears only when the work lasts longer than a moment.
bool RunWithProgress(QWidget* owner, const QString& label, WorkProgress& progress,
                     const std::function<bool()>& work);
