// SPDX-License-Identifier: MIT
#include "app/mainwindow/HelpCommands.h"

#include "app/mainwindow/AboutBox.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/ProjectLinks.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellOpen.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextBrowser>
#include <QUrl>

Q_LOGGING_CATEGORY(lcHelp, "scrivora.mainwindow.help", QtInfoMsg)

HelpCommands::HelpCommands(QWidget* window) : QObject(window), window_(window)
{
    // Each action is parented to this object, so it is deleted with the commands, and it carries
    // its name as its object name.
    auto action = [this](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MenHelp = action("MenHelp", QStringLiteral("帮助(&H)"));
    HomePage = action("HomePage", QStringLiteral("主页(&W)"));
    Bbs = action("Bbs", QStringLiteral("论坛(&B)"));
    Idea = action("Idea", QStringLiteral("意见反馈(&R)"));
    OnlineUpdate = action("OnlineUpdate", QStringLiteral("在线更新(&U)"));
    About = action("About", QStringLiteral("关于(&A)"));

    connect(MenHelp, &QAction::triggered, this, &HelpCommands::MenHelp_Click);
    connect(HomePage, &QAction::triggered, this, [this] { openPage(links::HomePage()); });
    connect(Bbs, &QAction::triggered, this, [this] { openPage(links::Forum()); });
    connect(Idea, &QAction::triggered, this, [this] { openPage(links::Feedback()); });
    connect(OnlineUpdate, &QAction::triggered, this, [this] { openPage(links::Releases()); });
    connect(About, &QAction::triggered, this, [] { ShowAbout(); });
}

QString HelpCommands::HelpFile()
{
    // The help is looked for in a help folder beside the executable, not in the working directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html");
}

void HelpCommands::MenHelp_Click()
{
    const QString file = HelpFile();
    // A missing file is logged and reported to the user, and nothing is opened.
    if (!QFileInfo(file).isFile()) {
        qCWarning(lcHelp) << "help file missing:" << file;
        MsgBox(QStringLiteral("找不到帮助文件：\n") + file + QStringLiteral("\n请重新安装程序。"),
               msgbox::Exclamation, FrmMain::Caption());
        return;
    }
    // When no program takes the file, it is shown in the built-in viewer instead, so help still
    // appears.
    if (!ShellOpen(file)) {
        qCInfo(lcHelp) << "no program opened the help file; showing it in a window";
        showInViewer(file);
    }
}

void HelpCommands::showInViewer(const QString& file)
{
    // The viewer is made on first need and reused. Qt::Window makes it a separate top-level window
    // even though window_ is its parent, and links outside the help go to the browser.
    if (!viewer_) {
        viewer_ = new QTextBrowser(window_);
        viewer_->setObjectName(QStringLiteral("HelpViewer"));
        viewer_->setWindowFlag(Qt::Window);
        viewer_->setAttribute(Qt::WA_DeleteOnClose);
        viewer_->setOpenExternalLinks(true);
        viewer_->setWindowTitle(QStringLiteral("帮助 - ") + FrmMain::Caption() + QStringLiteral(" （") +
                                file + QStringLiteral("）"));
        viewer_->resize(760, 640);
    }
    // The source is set on every call, so a viewer that is already open reloads and is brought to
    // the front.
    viewer_->setSource(QUrl::fromLocalFile(file));
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

void HelpCommands::openPage(const QString& address)
{
    // On failure, the address is shown in the message so the user can open it by hand.
    if (ShellOpenUrl(QUrl(address)))
        return;
    qCWarning(lcHelp) << "no browser opened" << address;
    MsgBox(QStringLiteral("无法打开浏览器。请在浏览器中打开这个网址：\n") + address, msgbox::Exclamation,
           FrmMain::Caption());
}
