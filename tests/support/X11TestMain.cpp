// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of the test programs that run on a real X server with a window
// manager (tests/smoke/under-openbox.sh starts both): the Qt application
// object on the xcb platform, the main bundle of the application, then
// GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "settings/ProgramIdentity.h"

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    ProgramIdentity::install(Program::app);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
