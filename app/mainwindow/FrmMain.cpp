// SPDX-License-Identifier: MIT
#include "app/mainwindow/FrmMain.h"

#include "app/mainwindow/AppIcon.h"
#include "app/mainwindow/Shutdown.h"
#include "store/Global.h"
#include "tray/SysTray.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
FrmMain* theMainWindow = nullptr;
}

FrmMain* FrmMain::instance()
{
    return theMainWindow;
}

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent)
{
    theMainWindow = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(Caption());
    setWindowIcon(AppIcon());
    buildPanes();

    sysTray = new SysTray(this);
    sysTray->setIcon(windowIcon());
    sysTray->setToolTip(Caption());

    SuSpendTime.setObjectName(QStringLiteral("SuSpendTime"));
    SuSpendTime.setInterval(3000);
    SuSpendTime.setSingleShot(true);
    connect(&SuSpendTime, &QTimer::timeout, this, &FrmMain::SuSpendTime_Timer);
}

FrmMain::~FrmMain()
{
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

void FrmMain::buildPanes()
{
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    PicTree = new QLabel(QStringLiteral("类别目录"));
    PicTree->setObjectName(QStringLiteral("PicTree"));
    PicTree->setContentsMargins(6, 3, 6, 3);
    PicTree->setStyleSheet(QStringLiteral("background: palette(mid); color: palette(bright-text);"));
    TV1 = new QTreeWidget;
    TV1->setObjectName(QStringLiteral("TV1"));
    TV1->setHeaderHidden(true);
    leftLayout->addWidget(PicTree);
    leftLayout->addWidget(TV1);

    Lv1 = new QTreeWidget;
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setRootIsDecorated(false);
    Lv1->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("标题"), QStringLiteral("类别")});

    splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("Pic_SizeWE"));
    splitter->addWidget(left);
    splitter->addWidget(Lv1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 550});
    setCentralWidget(splitter);
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        SuSpendTime.start();
    }
    Q_EMIT shown();
}

void FrmMain::SuSpendTime_Timer()
{
    SuSpendTime.stop();
    if (Global::LoginPassed)
        sysTray->setInTray(true);
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    ShutdownApp();
}
