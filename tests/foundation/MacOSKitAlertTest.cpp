// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "foundation/AppError.h"
#include "foundation/MacOSKit.h"
#include "support/SandboxTest.h"

class MacOSKitAlertTest : public SandboxTest
{
};

TEST_F(MacOSKitAlertTest, AlertFromAWorkerIsShownLaterOnTheMainThread)
{
    std::thread worker([] { MacOSKit::alert(QStringLiteral("No model"), QStringLiteral("Choose a model first.")); });
    worker.join();
    EXPECT_TRUE(m_alerts->shown().empty());
    ASSERT_TRUE(waitUntil([this] { return !m_alerts->shown().empty(); }));
    const AlertRequest request = m_alerts->shown().front().request;
    EXPECT_EQ(request.style, AlertStyle::informational);
    EXPECT_EQ(request.messageText, QStringLiteral("No model"));
    EXPECT_EQ(request.informativeText, QStringLiteral("Choose a model first."));
    EXPECT_EQ(request.buttons, QStringList { QStringLiteral("OK") });
}

TEST_F(MacOSKitAlertTest, ErrorAlertShowsTheDescriptionAlone)
{
    MacOSKit::alertError(AppError(QStringLiteral("Could not load model – ü")));
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    const AlertRequest request = m_alerts->shown().front().request;
    EXPECT_EQ(request.style, AlertStyle::critical);
    EXPECT_EQ(request.messageText, QStringLiteral("Could not load model – ü"));
    EXPECT_TRUE(request.informativeText.isEmpty());
    EXPECT_FALSE(m_alerts->shown().front().sheet);
}
