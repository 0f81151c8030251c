// SPDX-License-Identifier: MIT
// Entry point shared by the test programs: widgets need a QApplication, and every test
// runs on the offscreen platform unless the environment already chose one.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Seams that would wait for a person fail loudly instead; programs started by tests inherit it.
    qputenv("SCRIVORA_TEST", "1");
    // Per-user files the program writes (registry hive, browser manifests) go to a folder of the run;
    // caches stay where they were so fonts are not indexed again.
    QTemporaryDir userFolder;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir::homePath() + QStringLiteral("/.cache")));
    qputenv("SCRIVORA_REGISTRY", QFile::encodeName(userFolder.filePath(QStringLiteral("registry.ini"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userFolder.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(userFolder.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
