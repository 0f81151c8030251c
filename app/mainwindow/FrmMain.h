// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class QLabel;
class QTreeWidget;
class QSplitter;
class SysTray;

// The one main window: the category pane on the left, the article pane on the right.
class FrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    static QString Caption() { return QStringLiteral("Scrivora"); }
    // The main window of this process, or null before it is made and after it is gone.
    static FrmMain* instance();

    // Temporary files written while viewing attachments; deleted at shutdown.
    QStringList TmpFileList;

    QTreeWidget* TV1 = nullptr;
    QTreeWidget* Lv1 = nullptr;
    SysTray* sysTray = nullptr;
    QTimer SuSpendTime;

    // Floating-window and tray step, three seconds after the window loads.
    void SuSpendTime_Timer();

Q_SIGNALS:
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPanes();

    QLabel* PicTree = nullptr;
    QSplitter* splitter = nullptr;
    bool loaded_ = false;
};
