// SPDX-License-Identifier: MIT
#include "app/mainwindow/StatusNotice.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

// Uses isHidden rather than isVisible, because while the bar itself is hidden isVisible is false
// for every label and the bar would never show again.
void showBarWhileNeeded(QMainWindow* window)
{
    QStatusBar* bar = window->statusBar();
    bool any = false;
    for (const QLabel* notice : bar->findChildren<QLabel*>()) {
        if (!notice->isHidden())
            any = true;
    }
    bar->setVisible(any);
}

} // namespace

void ShowStatusNotice(QMainWindow* window, const QString& name, const QString& text, int forMs)
{
    QStatusBar* bar = window->statusBar();
    // One label per name: a later call with the same name reuses the label and only changes its
    // text.
    auto* notice = bar->findChild<QLabel*>(name);
    if (!notice) {
        notice = new QLabel(bar);
        notice->setObjectName(name);
        bar->addWidget(notice);
    }
    notice->setText(text);
    notice->show();
    showBarWhileNeeded(window);
    if (forMs > 0) {
        // A later call with other text keeps its own time; this one only hides what it showed.
        QTimer::singleShot(forMs, notice, [window = QPointer<QMainWindow>(window), notice, name, text] {
            if (window && notice->text() == text)
                HideStatusNotice(window, name);
        });
    }
}

void HideStatusNotice(QMainWindow* window, const QString& name)
{
    if (auto* notice = window->statusBar()->findChild<QLabel*>(name))
        notice->hide();
    showBarWhileNeeded(window);
}
