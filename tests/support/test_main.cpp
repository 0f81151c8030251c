// SPDX-License-Identifier: MIT
// Entry point shared by the test programs: widgets need a QApplication, and every test
// runs on the offscreen platform unless the environment already chose one.
#include "TestEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir userFolder;
    IsolateUserFiles(userFolder);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
