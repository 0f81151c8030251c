// SPDX-License-Identifier: MIT
// The backup password dialog. However it closes, it hands the password to make the backup with
// to its callback: the confirmed password, or none when it was cancelled.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmBakPwd : public QDialog
{
    Q_OBJECT
public:
    using BackupCall = std::function<void(const QString& backupPassword)>;
    FrmBakPwd(QWidget* parent, BackupCall bakToFile);

    // What a person would do; tests drive the dialog through these.
    void typePasswords(const QString& password, const QString& verify);
    void CmdOk_Click();
    void CmdCancel_Click();
    bool confirmed() const { return confirmed_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_lbPwd1;         // LbPwd1
    QLineEdit* m_txtPwd1;     // TxtPwd1
    QLabel* m_lbPwd2;         // LbPwd2
    QLineEdit* m_txtPwd2;     // TxtPwd2
    QPushButton* m_cmdOk;     // CmdOk
    QPushButton* m_cmdCancel; // CmdCancel
    BackupCall bakToFile_;
    bool confirmed_ = false;
    bool handedOver_ = false;
};
