// SPDX-License-Identifier: MIT
// Entry point shared by the test programs: widgets need a QApplication, and every test
// runs on the offscreen platform unless the environment already chose one.
#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Seams that would wait for a person fail loudly instead; programs started by tests inherit it.
    qputenv("SCRIVORA_TEST", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
