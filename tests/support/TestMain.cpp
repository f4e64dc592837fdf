// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of every test program: the Qt application object on the
// offscreen platform, the main bundle of the application, then GoogleTest.
#include <gtest/gtest.h>

#ifdef LUMVANE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "settings/ProgramIdentity.h"

int main(int argc, char* argv[])
{
    // Always offscreen; a run may pass the offscreen platform's own options
    // (a screen configuration file) in the variable.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProgramIdentity::install(Program::app);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
