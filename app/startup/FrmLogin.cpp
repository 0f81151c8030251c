// SPDX-License-Identifier: MIT
#include "app/startup/FrmLogin.h"

#include "app/mainwindow/AppIcon.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/StartMainWindow.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/Units.h"
#include "platform/ui/Window.h"
#include "store/Global.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using units::twipsToPx;

FrmLogin::FrmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    // The dialog deletes itself once closed, so every close path must pass through closeEvent,
    // which is the only caller of unload.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(AppIcon());
    setWindowTitle(QStringLiteral("登陆 - ") + FrmMain::Caption());
    setFixedSize(twipsToPx(4800), twipsToPx(1900));

    LbPass = new QLabel(QStringLiteral("请输入访问密码："), this);
    LbPass->setObjectName(QStringLiteral("LbPass"));
    LbPass->setGeometry(twipsToPx(360), twipsToPx(300), twipsToPx(4000), twipsToPx(300));

    TxtPass = new QLineEdit(this);
    TxtPass->setObjectName(QStringLiteral("TxtPass"));
    TxtPass->setEchoMode(QLineEdit::Password);
    TxtPass->setAccessibleName(QStringLiteral("访问密码"));
    TxtPass->setGeometry(twipsToPx(360), twipsToPx(660), twipsToPx(4080), twipsToPx(330));
    // The filter routes key events of the password box through eventFilter, where releasing Enter
    // runs CmdOk_Click.
    TxtPass->installEventFilter(this);
    TxtPassFrame = new QFrame(this);

    CmdOk = new QPushButton(QStringLiteral("确定"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setGeometry(twipsToPx(2040), twipsToPx(1230), twipsToPx(1140), twipsToPx(390));
    // With autoDefault off, neither button becomes the default when it gets focus, so Enter
    // presses neither; Enter is handled only by the key-release rule.
    CmdOk->setAutoDefault(false);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setGeometry(twipsToPx(3300), twipsToPx(1230), twipsToPx(1140), twipsToPx(390));
    CmdCancel->setAutoDefault(false);

    connect(CmdOk, &QPushButton::clicked, this, &FrmLogin::CmdOk_Click);
    // Cancel uses close(), so it reaches unload with LoginPassed still false and the program shuts
    // down.
    connect(CmdCancel, &QPushButton::clicked, this, &FrmLogin::close);
    // Drawn once here and again on each resize, so the flat border keeps up with the box's
    // geometry.
    DrawFlatBorder(TxtPass, TxtPassFrame);
}

void FrmLogin::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    DrawFlatBorder(TxtPass, TxtPassFrame);
}

bool FrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Enter acts as OK when it is released in the password box.
    if (watched == TxtPass && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdOk_Click();
            // Returning true consumes the release, so the password box never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmLogin::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the key-release rule above; Escape closes like the close box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmLogin::CmdOk_Click()
{
    // The typed text is hashed and compared with the digest read by the splash; on a mismatch the
    // box is emptied and focused, and the dialog stays open with no message.
    if (Global::Lib().MD5(TxtPass->text()) != Global::StoredPwdDigest) {
        TxtPass->clear();
        TxtPass->setFocus();
        return;
    }
    // The flag must be set before close(), because unload reads it to choose between the main
    // window and shutdown.
    Global::LoginPassed = true;
    close();
}

void FrmLogin::closeEvent(QCloseEvent* event)
{
    event->accept();
    unload();
}

void FrmLogin::unload()
{
    // The guard keeps a second close event from starting a second main window or a second
    // shutdown.
    if (unloaded_)
        return;
    unloaded_ = true;
    if (Global::LoginPassed)
        StartMainWindow();
    else
        ShutdownApp();
}
