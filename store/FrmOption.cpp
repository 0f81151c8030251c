// SPDX-License-Identifier: MIT
#include "store/FrmOption.h"

#include "config/Config.h"
#include "config/SettingSave.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/BoxGuard.h"
#include "store/Global.h"
#include "store/PasswordStore.h"
#include "store/Settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using units::twipsToPx;

namespace {

// All layout figures in this file are in twips and are converted to pixels by twipsToPx when
// placed.
constexpr int Width = 5280;
constexpr int TabLeft = 120;
constexpr int TabTop = 120;
constexpr int TabWidth = 4920;
constexpr int BoxLeft = 1740;
constexpr int BoxWidth = 2880;

// Places of the password tab, in twips from the top of the tab control.
struct PasswordLayout
{
    int lbPwd1, txtPwd1, lbPwd2, txtPwd2, buttons, tabHeight, dialogHeight;
};
// With a password set, the new-password rows move down 360 twips (525 to 885) to make room for the
// old-password row at 480/525. The tab grows 380 twips and the dialog 350.
constexpr PasswordLayout WithPassword{885, 840, 1245, 1200, 1920, 1680, 2760};
constexpr PasswordLayout WithoutPassword{525, 480, 885, 840, 1560, 1300, 2410};

// Controls inside the tab control are placed from its top edge, as the twip figures are; a
// page begins below the row of captions, whose height depends on the font.
void place(QTabWidget* tab, QWidget* w, int left, int top, int width, int height)
{
    // The 2 adds a small gap below the caption row. The clamp at 0 keeps a control near the top
    // from going above its page. E.g. a top of 32 px with 24 px of captions places the control at
    // 8 px.
    const int captions = tab->tabBar()->sizeHint().height() + 2;
    w->setGeometry(twipsToPx(left), std::max(0, twipsToPx(top) - captions), twipsToPx(width),
                   twipsToPx(height));
}

QLineEdit* box(QWidget* page, const char* name, const QString& accessible)
{
    auto* b = new QLineEdit(page);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    return b;
}

QLabel* label(QWidget* page, const char* name, const QString& text, QLineEdit* buddy)
{
    auto* l = new QLabel(text, page);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

// A whole number between 1 and max, written in digits only.
bool inRange(const QString& text, qint64 max)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // An empty text, a non-number and "0" all fail. E.g. "10001" against a maximum of 10000 fails,
    // and "10000" passes.
    return ok && value >= 1 && value <= max;
}

} // namespace

FrmOption::FrmOption(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOption"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("设置"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    m_ssTab1 = new QTabWidget(this);
    m_ssTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* general = new QWidget;
    auto* password = new QWidget;
    m_ssTab1->addTab(general, QStringLiteral("常规设置"));
    m_ssTab1->addTab(password, QStringLiteral("访问密码"));

    // Each label is the buddy of its box, so the label's mnemonic moves focus to that box.
    m_txtMaxPage = box(general, "TxtMaxPage", QStringLiteral("每页文章数"));
    m_lbMaxPage = label(general, "LbMaxPage", QStringLiteral("每页文章数："), m_txtMaxPage);
    m_txtFileSize = box(general, "TxtFileSize", QStringLiteral("附件大小限制（字节）"));
    m_lbFileSize = label(general, "LbFileSize", QStringLiteral("附件限制(字节)："), m_txtFileSize);
    place(m_ssTab1, m_lbMaxPage, 240, 525, BoxLeft - 300, 300);
    place(m_ssTab1, m_txtMaxPage, BoxLeft, 480, BoxWidth, 300);
    place(m_ssTab1, m_lbFileSize, 240, 885, BoxLeft - 300, 300);
    place(m_ssTab1, m_txtFileSize, BoxLeft, 840, BoxWidth, 300);
    BoxGuard::digitsOnly(m_txtMaxPage);
    BoxGuard::digitsOnly(m_txtFileSize);

    m_txtOldPwd = box(password, "TxtOldPwd", QStringLiteral("旧密码"));
    m_lbOldPwd = label(password, "LbOldPwd", QStringLiteral("旧密码："), m_txtOldPwd);
    m_txtPwd1 = box(password, "TxtPwd1", QStringLiteral("新密码"));
    m_lbPwd1 = label(password, "LbPwd1", QStringLiteral("新密码："), m_txtPwd1);
    m_txtPwd2 = box(password, "TxtPwd2", QStringLiteral("确认新密码"));
    m_lbPwd2 = label(password, "LbPwd2", QStringLiteral("确认新密码："), m_txtPwd2);
    // The old-password row is placed once here; Form_Activate only shows or hides it. The
    // new-password rows are placed in Form_Activate, since their place depends on whether a
    // password is set.
    place(m_ssTab1, m_lbOldPwd, 240, 525, BoxLeft - 300, 300);
    place(m_ssTab1, m_txtOldPwd, BoxLeft, 480, BoxWidth, 300);
    for (QLineEdit* b : {m_txtOldPwd, m_txtPwd1, m_txtPwd2}) {
        b->setEchoMode(QLineEdit::Password);
        BoxGuard::noPaste(b);
    }

    m_cmdOk = new QPushButton(QStringLiteral("确定"), this);
    m_cmdOk->setObjectName(QStringLiteral("CmdOk"));
    m_cmdOk->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    m_cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdOk, &QPushButton::clicked, this, &FrmOption::CmdOk_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmOption::CmdCancel_Click);

    // Called here so the layout and fixed size are valid before the first show. showEvent calls it
    // again, so a dialog opened again shows the current settings and password state.
    Form_Activate();
}

void FrmOption::showEvent(QShowEvent* event)
{
    // Refreshing before the base showEvent fixes the geometry before the dialog appears.
    Form_Activate();
    QDialog::showEvent(event);
    // The dialog always opens on the general tab with focus in the page-size box.
    m_ssTab1->setCurrentIndex(0);
    m_txtMaxPage->setFocus();
}

void FrmOption::Form_Activate()
{
    m_txtMaxPage->setText(QString::number(Settings::instance().pageSize()));
    m_txtFileSize->setText(QString::number(Settings::instance().fileSizeLimit()));

    // Whether a password is set is read from the stored digest held in Global, not from the data
    // file.
    const bool passwordSet = !Global::StoredPwdDigest.isEmpty();
    const PasswordLayout& l = passwordSet ? WithPassword : WithoutPassword;
    m_lbOldPwd->setVisible(passwordSet);
    m_txtOldPwd->setVisible(passwordSet);
    place(m_ssTab1, m_lbPwd1, 240, l.lbPwd1, BoxLeft - 300, 300);
    place(m_ssTab1, m_txtPwd1, BoxLeft, l.txtPwd1, BoxWidth, 300);
    place(m_ssTab1, m_lbPwd2, 240, l.lbPwd2, BoxLeft - 300, 300);
    place(m_ssTab1, m_txtPwd2, BoxLeft, l.txtPwd2, BoxWidth, 300);
    m_ssTab1->setGeometry(twipsToPx(TabLeft), twipsToPx(TabTop), twipsToPx(TabWidth), twipsToPx(l.tabHeight));
    m_cmdOk->setGeometry(twipsToPx(2520), twipsToPx(l.buttons), twipsToPx(1140), twipsToPx(375));
    m_cmdCancel->setGeometry(twipsToPx(3840), twipsToPx(l.buttons), twipsToPx(1140), twipsToPx(375));
    setFixedSize(twipsToPx(Width), twipsToPx(l.dialogHeight));
}

bool FrmOption::oldPasswordShown() const
{
    // isHidden reflects the explicit setVisible call, so the answer holds before the dialog is
    // shown, when isVisible would still be false.
    return !m_txtOldPwd->isHidden();
}

void FrmOption::typeNumbers(const QString& pageSize, const QString& fileSizeLimit)
{
    m_txtMaxPage->setText(pageSize);
    m_txtFileSize->setText(fileSizeLimit);
}

void FrmOption::typePasswords(const QString& oldPassword, const QString& newPassword, const QString& verify)
{
    m_txtOldPwd->setText(oldPassword);
    m_txtPwd1->setText(newPassword);
    m_txtPwd2->setText(verify);
}

bool FrmOption::numbersAccepted()
{
    // The same limits as the start-up check: a page size of 0 would divide by zero in paging and
    // a huge one would load the whole store at once; the size limit must fit its column.
    struct
    {
        QLineEdit* box;
        qint64 max;
        QString message;
    } const checks[] = {
        {m_txtMaxPage, config::MaxPageSize, QStringLiteral("每页文章数必须是 1 到 10000 之间的整数！")},
        {m_txtFileSize, config::MaxFileSizeLimit,
         QStringLiteral("附件大小限制必须是 1 到 2147483647 字节（2GB）之间的整数！")},
    };
    // The checks run in order, and only the first failing box is reported.
    for (const auto& c : checks) {
        if (inRange(c.box->text(), c.max))
            continue;
        MsgBox(c.message, msgbox::Critical, QStringLiteral("错误"));
        // Switches to the general tab because the failing box may lie on the page that is not
        // shown.
        m_ssTab1->setCurrentIndex(0);
        c.box->setFocus();
        c.box->selectAll();
        return false;
    }
    return true;
}

void FrmOption::CmdOk_Click()
{
    if (!numbersAccepted())
        return;
    const QString configPath = config::ConfigPath(Global::AppPath());
    // Both boxes hold whole numbers in range by now; Config.ini keeps the texts as typed.
    Settings::instance().setPageSize(m_txtMaxPage->text().trimmed().toInt());
    Settings::instance().setFileSizeLimit(m_txtFileSize->text().trimmed().toLongLong());
    config::SaveSettings(Global::Lib(), configPath,
                         {{"MAX_RECORD", m_txtMaxPage->text()}, {"FileSize", m_txtFileSize->text()}},
                         windowTitle());

    // The settings are saved before the password change is tried; the error cases below return
    // with them already saved and the dialog still open. When no password is set, the hidden
    // old-password box's text is passed as well.
    switch (ChangeAccessPassword(m_txtOldPwd->text(), m_txtPwd1->text(), m_txtPwd2->text())) {
    case PasswordChange::WrongOldPassword:
        MsgBox(QStringLiteral("旧密码错误。"), msgbox::Critical, QStringLiteral("错误"));
        m_ssTab1->setCurrentIndex(1);
        m_txtOldPwd->setFocus();
        return;
    case PasswordChange::Mismatch:
        MsgBox(QStringLiteral("密码不一至，请重新输入！"), msgbox::Critical, QStringLiteral("错误"));
        m_ssTab1->setCurrentIndex(1);
        m_txtPwd2->setFocus();
        return;
    // A write failure leaves the tabs and focus as they are; the dialog stays open.
    case PasswordChange::WriteFailed:
        MsgBox(QStringLiteral("无法把密码写入数据文件，密码未更改。"), msgbox::Critical,
               QStringLiteral("错误"));
        return;
    // Setting, removing or leaving the password unchanged all close the dialog as accepted.
    case PasswordChange::Set:
    case PasswordChange::Removed:
    case PasswordChange::Unchanged:
        break;
    }
    accept();
}

void FrmOption::CmdCancel_Click()
{
    // Nothing typed is kept: settings and password stay as they were, and the next show refills
    // the boxes from Settings.
    reject();
}
