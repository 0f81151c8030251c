// SPDX-License-Identifier: MIT
#include "Readers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

QString FindReader(const QString& name)
{
    // QStandardPaths::findExecutable searches the PATH directories and returns an empty string
    // when nothing is found there, which is what REQUIRE_READER tests to skip.
    return QStandardPaths::findExecutable(name);
}

std::optional<QString> RunReader(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess process;
    process.start(program, args);
    // The process counts as failed if it is not done within timeoutMs (this also covers a program
    // that never started), if it crashed, or if it exited with a nonzero code. Standard error is
    // never read.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Chromium()
{
    // The names are tried in this order, and the first one found on PATH wins.
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
        if (const QString path = FindReader(QLatin1String(name)); !path.isEmpty())
            return path;
    return QString();
}

namespace {

QStringList chromiumArgs(const QTemporaryDir& profile)
{
    // Each run gets its own temporary profile directory, so runs never share browser state.
    return {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path()};
}

} // namespace

std::optional<QString> ChromiumDom(const QString& file)
{
    // The profile must outlive the run. It is removed with its contents when this object goes out
    // of scope, after RunReader has returned.
    QTemporaryDir profile;
    return RunReader(Chromium(),
                     chromiumArgs(profile)
                         << QStringLiteral("--dump-dom") << QUrl::fromLocalFile(file).toString(),
                     120000);
}

bool ChromiumScreenshot(const QString& file, const QString& png)
{
    QTemporaryDir profile;
    // Chromium writes the image to png itself, so only success matters here and the printed output
    // is dropped. Both helpers allow 120000 ms, two minutes.
    return RunReader(Chromium(),
                     chromiumArgs(profile)
                         << QStringLiteral("--screenshot=") + png << QStringLiteral("--window-size=900,700")
                         << QUrl::fromLocalFile(file).toString(),
                     120000)
        .has_value();
}
