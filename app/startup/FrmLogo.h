// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The splash window: fades in, holds for about three seconds, fades out, then leads to the login
// or straight to the main window.
class FrmLogo : public QWidget
{
    Q_OBJECT
public:
    explicit FrmLogo(QWidget* parent = nullptr);

    QLabel* ImgLogo = nullptr;
    QTimer Timer1; // fade-in, 50 ms
    QTimer Timer3; // hold, 1000 ms, three ticks
    QTimer Timer2; // fade-out, 50 ms

    void Timer1_Timer();
    void Timer3_Timer();
    void Timer2_Timer();

    int alphaLevel() const { return level_; }

Q_SIGNALS:
    // Emitted after the window unloads, before the next window opens.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int level_ = 0;
    int holdCount_ = 3;
    bool unloaded_ = false;
};
