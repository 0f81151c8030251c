// SPDX-License-Identifier: MIT
// Asks for the password of a backup that was made with a backup password, before restoring it.
#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmRestorePwd : public QDialog
{
    Q_OBJECT
public:
    FrmRestorePwd(QWidget* parent, const QString& backupFile);

    // The password typed, or nothing when the user cancelled. Tests answer it beforehand with
    // setNextAnswer; under tests an unanswered request ends the test program.
    static std::optional<QString> Ask(QWidget* parent, const QString& backupFile);
    static void setNextAnswer(std::optional<QString> answer);

private:
    QLabel* m_lbPwd;          // LbPwd
    QLineEdit* m_txtPwd;      // TxtPwd
    QPushButton* m_cmdOk;     // CmdOk
    QPushButton* m_cmdCancel; // CmdCancel
};
