// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/PreferencesWindowCheck.h"

namespace PreferencesWindowCheck
{

namespace
{

    Test& installedTest()
    {
        // Made on first use, so install() may be called at any point of start-up.
        static Test test;
        return test;
    }

} // namespace

void install(Test test) { installedTest() = std::move(test); }

bool isPreferencesWindow(const QWindow* window)
{
    const Test& test = installedTest();
    // Calling an empty std::function throws, so it is checked first.
    return window && test && test(window);
}

} // namespace PreferencesWindowCheck
