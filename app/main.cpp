// SPDX-License-Identifier: MIT
#include "app/cli/CommandLine.h"
#include "app/startup/AppFont.h"
#include "app/startup/ProgramStart.h"
#include "app/startup/QtTranslations.h"
#include "app/startup/SelfTest.h"
#include "desktop/DesktopIdentity.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Commands of the command line need no display: they run without a window.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (cli::wanted(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return cli::run(QCoreApplication::arguments().mid(1));
    }

    identity::PreferX11();
    QApplication app(argc, argv);
    identity::Apply();
    // The process ends through the shutdown sequence, not when a window happens to be the last.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyChineseFont(app);
    ApplyQtChinese(app);

    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test")))
        return RunSelfTest();

    switch (StartProgram()) {
    case StartCheck::Go:
        return QApplication::exec();
    case StartCheck::AlreadyRunning:
        return 0;
    default:
        return 1;
    }
}
