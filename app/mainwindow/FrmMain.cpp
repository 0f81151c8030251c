// SPDX-License-Identifier: MIT
#include "app/mainwindow/FrmMain.h"

#include "app/mainwindow/AppIcon.h"
#include "app/mainwindow/Shutdown.h"
#include "categories/CategoryPane.h"
#include "categories/MainToolbar.h"
#include "lib/ScrivletLib.h"
#include "store/Global.h"
#include "tray/SysTray.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>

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
    Tb1 = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, Tb1);
    connect(Tb1, &MainToolbar::ButtonClick, this, &FrmMain::Tb1_ButtonClick);

    categories = new CategoryPane(Tb1);
    TV1 = categories->TV1;
    connect(categories, &CategoryPane::listRequested, this, &FrmMain::ShowInfo);
    connect(categories, &CategoryPane::closeRequested, this, &FrmMain::TreeShow);

    Lv1 = new QTreeWidget;
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setRootIsDecorated(false);
    Lv1->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("标题"), QStringLiteral("类别")});
    connect(categories, &CategoryPane::categoryRemoved, this, [this] {
        Lv1->clear();
        categories->TV1_Click();
    });

    splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("Pic_SizeWE"));
    splitter->addWidget(categories);
    splitter->addWidget(Lv1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 550});
    setCentralWidget(splitter);
}

void FrmMain::Tb1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("TbQuit"))
        ShutdownApp();
}

void FrmMain::TreeShow()
{
    ShowHideTree = !ShowHideTree;
    categories->setVisible(ShowHideTree);
    config::WriteConfigBool(Global::Lib(), config::ConfigPath(Global::AppPath()), QStringLiteral("TypeTree"),
                            ShowHideTree);
}

void FrmMain::ShowInfo()
{
    // The article list arrives with its own pane.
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
