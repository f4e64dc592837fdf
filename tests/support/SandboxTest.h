// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/RecordingAlertPresenter.h"
#include "support/RecordingPrintSink.h"
#include "support/Sandbox.h"

// Base fixture: HOME and the XDG folders point into a fresh sandbox, the
// program's settings store is opened anew there, and diagnostic lines are
// recorded instead of printed.
class SandboxTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QStringList printedLines() const { return m_printSink->lines(); }
    // The program log's console lines without their time and thread tag,
    // starting at the level tag: "[Info] text".
    QStringList loggedLines() const;

    Sandbox m_sandbox;
    // Installed for the test: every alert is recorded and answered at once.
    std::shared_ptr<RecordingAlertPresenter> m_alerts = std::make_shared<RecordingAlertPresenter>();

private:
    std::shared_ptr<RecordingPrintSink> m_printSink = std::make_shared<RecordingPrintSink>();
    std::shared_ptr<PrintSink> m_previousSink;
    std::shared_ptr<AlertPresenter> m_previousAlerts;
};

// Runs the event loop until condition holds or timeoutMs passes; returns
// whether it held. For code that posts its work to the main queue.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
