// SPDX-License-Identifier: MIT
#include "store/FrmRestorePwd.h"

#include "platform/ui/Units.h"
#include "store/BoxGuard.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

using units::twipsToPx;

namespace {

// Holds one prepared answer for the next Ask. `set` tells a prepared cancel (set with no answer)
// apart from no preparation at all.
struct Prepared
{
    bool set = false;
    std::optional<QString> answer;
};

// A function-local static, so the prepared answer is shared by every Ask in the process and is
// built on first use.
Prepared& prepared()
{
    static Prepared p;
    return p;
}

} // namespace

FrmRestorePwd::FrmRestorePwd(QWidget* parent, const QString& backupFile) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRestorePwd"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Only the file name of the backup reaches the label, not its folder, so a long path does not
    // crowd the wrapped text.
    setWindowTitle(QStringLiteral("数据恢复"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    // The window size and every geometry below are given in twips and turned into pixels. The
    // window is fixed, so the layout never has to reflow.
    setFixedSize(twipsToPx(5400), twipsToPx(1950));

    m_lbPwd = new QLabel(
        QStringLiteral("备份文件 %1 设有密码，请输入备份密码：").arg(QFileInfo(backupFile).fileName()), this);
    m_lbPwd->setObjectName(QStringLiteral("LbPwd"));
    m_lbPwd->setWordWrap(true);
    m_lbPwd->setGeometry(twipsToPx(240), twipsToPx(120), twipsToPx(4900), twipsToPx(600));
    m_txtPwd = new QLineEdit(this);
    m_txtPwd->setObjectName(QStringLiteral("TxtPwd"));
    m_txtPwd->setEchoMode(QLineEdit::Password);
    m_txtPwd->setAccessibleName(QStringLiteral("备份密码"));
    m_txtPwd->setGeometry(twipsToPx(240), twipsToPx(780), twipsToPx(4900), twipsToPx(330));
    BoxGuard::noPaste(m_txtPwd);
    m_lbPwd->setBuddy(m_txtPwd);

    m_cmdOk = new QPushButton(QStringLiteral("确定"), this);
    m_cmdOk->setObjectName(QStringLiteral("CmdOk"));
    m_cmdOk->setGeometry(twipsToPx(2640), twipsToPx(1320), twipsToPx(1140), twipsToPx(390));
    // As the default button, Enter in the password box accepts the dialog.
    m_cmdOk->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    m_cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cmdCancel->setGeometry(twipsToPx(3960), twipsToPx(1320), twipsToPx(1140), twipsToPx(390));
    connect(m_cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A prepared answer is used exactly once. `set` is cleared before returning, so a second Ask needs
// a new setNextAnswer. Without one, under SCRIVORA_TEST it aborts rather than blocking on a modal
// window. Otherwise a rejected dialog, whether through Cancel or the close box, gives nullopt. An
// accepted one gives the box's text, which may be empty.
std::optional<QString> FrmRestorePwd::Ask(QWidget* parent, const QString& backupFile)
{
    if (prepared().set) {
        prepared().set = false;
        return prepared().answer;
    }
    if (qEnvironmentVariableIsSet("SCRIVORA_TEST")) {
        std::fprintf(stderr, "FrmRestorePwd::Ask without a prepared answer\n");
        std::abort();
    }
    FrmRestorePwd dialog(parent, backupFile);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_txtPwd->text();
}

void FrmRestorePwd::setNextAnswer(std::optional<QString> answer)
{
    // Overwrites any earlier answer that was not consumed yet. Passing nullopt prepares a cancel.
    prepared() = Prepared{true, std::move(answer)};
}
