// SPDX-License-Identifier: MIT
#include "app/startup/FrmLogo.h"

#include "app/mainwindow/AppIcon.h"
#include "app/startup/StartMainWindow.h"
#include "platform/ui/Window.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QCloseEvent>
#include <QLabel>

FrmLogo::FrmLogo(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Scrivora"));

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    // The pixmap is made for the screen's device pixel ratio, while the label is sized in
    // device-independent pixels, so the logo keeps its size on high-DPI screens.
    const QPixmap picture = SplashPicture(devicePixelRatioF());
    ImgLogo->setPixmap(picture);
    ImgLogo->move(0, 0);
    ImgLogo->resize(picture.deviceIndependentSize().toSize());
    resize(ImgLogo->size());
    SetTopMost(this, true);

    // Reading the slot up front lets the unload decide between login and main window.
    Global::StoredPwdDigest = DigestFromSlot(ReadPasswordSlot(datafile::DataFilePath()));

    // Fade-in steps of 10 every 50 ms go through alphas 0, 10, ..., 250, about 26 ticks, then hold
    // for three 1000 ms ticks before fading out.
    Timer1.setInterval(50);
    Timer3.setInterval(1000);
    Timer2.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, &FrmLogo::Timer1_Timer);
    connect(&Timer3, &QTimer::timeout, this, &FrmLogo::Timer3_Timer);
    connect(&Timer2, &QTimer::timeout, this, &FrmLogo::Timer2_Timer);
}

void FrmLogo::Timer1_Timer()
{
    SetWindowAlpha(this, level_);
    level_ += 10;
    // show() runs on each tick; the first tick shows the window at alpha 0.
    show();
    if (level_ >= 255) {
        level_ = 255;
        Timer1.stop();
        Timer3.start();
    }
}

void FrmLogo::Timer3_Timer()
{
    --holdCount_;
    // holdCount_ starts at 3, so the hold ends on the third tick, about 3 s.
    if (holdCount_ < 1) {
        Timer2.start();
        Timer3.stop();
    }
}

void FrmLogo::Timer2_Timer()
{
    SetWindowAlpha(this, level_);
    level_ -= 10;
    if (level_ < 1) {
        level_ = 10;
        Timer2.stop();
        close();
    }
}

void FrmLogo::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (unloaded_)
        return;
    unloaded_ = true;
    // Stopping every timer lets a close during any phase end the animation.
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    // Emitted before ContinueAfterSplash opens the login or the main window.
    Q_EMIT unloaded();
    ContinueAfterSplash();
}
