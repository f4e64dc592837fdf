// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of every test program: the Qt application object on the
// offscreen platform, the main bundle of the application, then GoogleTest.
#include <gtest/gtest.h>

#ifdef LUMVANE_TEST_WIDGETS
#include <QApplication>

#include "views/MWinKit.h"
#include "views/PrefWin.h"
using TestApplication = QApplication;

namespace
{

// After each test (its fixture gone): the preferences window of the process
// goes, since it serves the state object of that test's sandbox, which the
// next test replaces; so one process can run many tests.
class PreferencesWindowCloser final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override
    {
        delete MWinKit::prefWin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace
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
#ifdef LUMVANE_TEST_WIDGETS
    ::testing::UnitTest::GetInstance()->listeners().Append(new PreferencesWindowCloser);
#endif
    return RUN_ALL_TESTS();
}
