// SPDX-License-Identifier: MIT
#include "app/startup/SelfTest.h"

#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/FrmLogo.h"
#include "app/startup/ProgramStart.h"
#include "platform/datahome/DataHome.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

QByteArray headerBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(datafile::HeaderOffset);
    return file.read(datafile::HeaderLength);
}

void hurrySplash()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* logo = qobject_cast<FrmLogo*>(w)) {
            logo->Timer1.setInterval(1);
            logo->Timer2.setInterval(1);
            logo->Timer3.setInterval(5);
        }
    }
}

} // namespace

int RunSelfTest()
{
    // A checkout keeps its own data file in the program folder; the test leaves it alone and works
    // in a fresh folder. An installed program has no data of its own there: it uses the user's
    // data folder, as every start of it does.
    QTemporaryDir folder;
    if (datahome::ForThisProgram().place == datahome::Place::ProgramFolder)
        Global::setAppPath(folder.path());
    std::fprintf(stderr, "data folder: %s\n", qPrintable(Global::AppPath()));
    // The per-user files written at start (registry hive, browser manifests) go to the temporary
    // folder, never to the user's own configuration.
    qputenv("SCRIVORA_REGISTRY", QFile::encodeName(folder.filePath(QStringLiteral("registry.ini"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(folder.path()));
    if (StartProgram() != StartCheck::Go) {
        std::fprintf(stderr, "FAILED: the program did not start\n");
        return 1;
    }
    hurrySplash();

    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [] {
        std::fprintf(stderr, "FAILED: no main window within 20 s\n");
        ++failures;
        QCoreApplication::exit(1);
    });
    watchdog.start(20000);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // The start sequence makes the window after the splash, so it is looked for among the windows.
        FrmMain* main = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<FrmMain*>(window))
                main = found;
        if (!main || !main->isVisible())
            return;
        poll.stop();
        watchdog.stop();
        const QString data = datafile::DataFilePath();
        check(QFile::exists(data), "data file made");
        check(headerBytes(data) == QByteArray("Tavix Jet Dat\0\0", 15), "data file disguised at rest");
        check(main->windowTitle() == FrmMain::Caption(), "main window caption");
        ShutdownApp();
    });
    poll.start(20);

    qApp->exec();
    check(shutdown::hasRun(), "shut down cleanly");
    return failures == 0 ? 0 : 1;
}
