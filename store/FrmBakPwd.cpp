// SPDX-License-Identifier: MIT
#include "store/FrmBakPwd.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/BoxGuard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using units::twipsToPx;

namespace {

// Only the top differs between the two boxes; left, width and height are shared. Pasting is
// blocked, so each password must be typed.
QLineEdit* passwordBox(QWidget* parent, const char* name, int top)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(twipsToPx(1500), twipsToPx(top), twipsToPx(2900), twipsToPx(330));
    BoxGuard::noPaste(box);
    return box;
}

} // namespace

FrmBakPwd::FrmBakPwd(QWidget* parent, BackupCall bakToFile)
    : QDialog(parent), bakToFile_(std::move(bakToFile))
{
    setObjectName(QStringLiteral("FrmBakPwd"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("设置备份文件密码"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    setFixedSize(twipsToPx(4800), twipsToPx(1900));

    m_lbPwd1 = new QLabel(QStringLiteral("新密码："), this);
    m_lbPwd1->setGeometry(twipsToPx(240), twipsToPx(285), twipsToPx(1200), twipsToPx(300));
    m_txtPwd1 = passwordBox(this, "TxtPwd1", 240);
    m_txtPwd1->setAccessibleName(QStringLiteral("新密码"));
    m_lbPwd2 = new QLabel(QStringLiteral("验证："), this);
    m_lbPwd2->setGeometry(twipsToPx(240), twipsToPx(705), twipsToPx(1200), twipsToPx(300));
    m_txtPwd2 = passwordBox(this, "TxtPwd2", 660);
    m_txtPwd2->setAccessibleName(QStringLiteral("验证"));
    m_lbPwd1->setBuddy(m_txtPwd1);
    m_lbPwd2->setBuddy(m_txtPwd2);
    m_txtPwd1->installEventFilter(this);
    m_txtPwd2->installEventFilter(this);

    m_cmdOk = new QPushButton(QStringLiteral("确定"), this);
    m_cmdOk->setObjectName(QStringLiteral("CmdOk"));
    m_cmdOk->setGeometry(twipsToPx(2040), twipsToPx(1260), twipsToPx(1140), twipsToPx(390));
    // Auto-default is off on both buttons, so Return in a box does not press a button; the event
    // filter handles Return instead.
    m_cmdOk->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    m_cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cmdCancel->setGeometry(twipsToPx(3300), twipsToPx(1260), twipsToPx(1140), twipsToPx(390));
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdOk, &QPushButton::clicked, this, &FrmBakPwd::CmdOk_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmBakPwd::CmdCancel_Click);
    m_txtPwd1->setFocus();
}

void FrmBakPwd::typePasswords(const QString& password, const QString& verify)
{
    m_txtPwd1->setText(password);
    m_txtPwd2->setText(verify);
}

bool FrmBakPwd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return in the new-password box moves focus to the verify box. In the verify box, the
        // only other watched object, it runs the OK checks. Returning true consumes the key so the
        // dialog's own handling does not act on it too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_txtPwd1)
                m_txtPwd2->setFocus();
            else
                CmdOk_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmBakPwd::CmdOk_Click()
{
    // Only a filled new password with an empty verify box gets this prompt. Both boxes empty pass
    // both checks and confirm an empty password, which hands over the same empty text as
    // cancelling.
    if (!m_txtPwd1->text().isEmpty() && m_txtPwd2->text().isEmpty()) {
        MsgBox(QStringLiteral("在“验证”框中重新输入新密码并单击“确定”按钮，以验证新密码。"), msgbox::Critical,
               QStringLiteral("错误"));
        m_txtPwd2->setFocus();
        return;
    }
    if (m_txtPwd1->text() != m_txtPwd2->text()) {
        MsgBox(QStringLiteral("密码不一至。请重新输入！"), msgbox::Critical, QStringLiteral("错误"));
        m_txtPwd2->setFocus();
        return;
    }
    // Set before accept, because accept reaches done, which reads confirmed_ to choose the
    // password.
    confirmed_ = true;
    accept();
}

void FrmBakPwd::CmdCancel_Click()
{
    // The title-bar close button and Escape also reach done with confirmed_ still false, so they
    // act as Cancel.
    confirmed_ = false;
    reject();
}

void FrmBakPwd::done(int result)
{
    // The base call closes the dialog and sets its result before the backup callback runs.
    QDialog::done(result);
    // Every way out makes the backup; a cancelled dialog makes it without a password.
    if (handedOver_)
        return;
    // handedOver_ lets the callback run once only, even if done is called again or the dialog is
    // shown again.
    handedOver_ = true;
    if (bakToFile_)
        bakToFile_(confirmed_ ? m_txtPwd2->text() : QString());
}
