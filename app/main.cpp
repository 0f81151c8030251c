// SPDX-License-Identifier: MIT
#include "app/cli/CommandLine.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/AppFont.h"
#include "app/startup/ProgramStart.h"
#include "app/startup/QtTranslations.h"
#include "app/startup/SelfTest.h"
#include "desktop/DesktopIdentity.h"
#include "platform/session/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Commands from a terminal run without a window (and without a display).
    if (const std::optional<int> code = cli::Run(argc, argv))
        return *code;
    identity::PreferX11();
    QApplication app(argc, argv);
    identity::Apply();
    // The process ends through the shutdown sequence, not when a window happens to be the last.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyChineseFont(app);
    ApplyQtChinese(app);

    if (QCoreApplication::arguments().contains(QStringLiteral("--self-test")))
        return RunSelfTest();

    // Asked by the system to stop (SIGTERM, SIGHUP), the program ends without a question; the
    // window keeps an article's unsaved typing first, through a direct connection of its own.
    QObject::connect(
        &TerminationSignals::instance(), &TerminationSignals::terminationRequested, &app,
        [] { EndAppWithoutAsking(); }, Qt::QueuedConnection);

    switch (StartProgram()) {
    case StartCheck::Go:
        return QApplication::exec();
    case StartCheck::AlreadyRunning:
        return 0;
    default:
        return 1;
    }
}
