// SPDX-License-Identifier: MIT
// The help menu: the user guide that ships beside the program, the project's pages on the web and
// the about box. The main window owns one instance.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTextBrowser>

class QWidget;
class QAction;

class HelpCommands : public QObject
{
    Q_OBJECT
public:
    // `window` owns the guide's viewer.
    explicit HelpCommands(QWidget* window);

    QAction* MenHelp = nullptr;      // "帮助(&H)"
    QAction* HomePage = nullptr;     // "主页(&W)"
    QAction* Bbs = nullptr;          // "论坛(&B)"
    QAction* Idea = nullptr;         // "意见反馈(&R)"
    QAction* OnlineUpdate = nullptr; // "在线更新(&U)"
    QAction* About = nullptr;        // "关于(&A)"

    // The user guide: help/index.html in the program folder.
    static QString HelpFile();

    // Opens the guide in the desktop's browser; when none takes it, in a window of the program.
    void MenHelp_Click();

private:
    void openPage(const QString& address);
    void showInViewer(const QString& file);

    QWidget* window_;
    QPointer<QTextBrowser> viewer_;
};
