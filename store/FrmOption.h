// SPDX-License-Identifier: MIT
// The options dialog: articles per page, the attachment size limit, and the access password.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class FrmOption : public QDialog
{
    Q_OBJECT
public:
    explicit FrmOption(QWidget* parent = nullptr);

    // What a person would do; tests drive the dialog through these.
    void typeNumbers(const QString& pageSize, const QString& fileSizeLimit);
    void typePasswords(const QString& oldPassword, const QString& newPassword, const QString& verify);
    void CmdOk_Click();
    void CmdCancel_Click();

    // The password tab follows the password state: the old-password box only while one is set.
    bool oldPasswordShown() const;
    QLineEdit* pageSizeBox() const { return m_txtMaxPage; }
    QLineEdit* fileSizeBox() const { return m_txtFileSize; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    bool numbersAccepted();

    QTabWidget* m_ssTab1;     // SSTab1
    QLabel* m_lbMaxPage;      // LbMaxPage
    QLineEdit* m_txtMaxPage;  // TxtMaxPage
    QLabel* m_lbFileSize;     // LbFileSize
    QLineEdit* m_txtFileSize; // TxtFileSize
    QLabel* m_lbOldPwd;       // LbOldPwd
    QLineEdit* m_txtOldPwd;   // TxtOldPwd
    QLabel* m_lbPwd1;         // LbPwd1
    QLineEdit* m_txtPwd1;     // TxtPwd1
    QLabel* m_lbPwd2;         // LbPwd2
    QLineEdit* m_txtPwd2;     // TxtPwd2
    QPushButton* m_cmdOk;     // CmdOk
    QPushButton* m_cmdCancel; // CmdCancel
};
