// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/RecordingAlertPresenter.h"
#include "support/RecordingClipboard.h"
#include "support/RecordingDesktopOpener.h"
#include "support/RecordingNotifier.h"
#include "support/RecordingPanelPresenter.h"
#include "support/RecordingPrintSink.h"
#include "support/RecordingScreenSleepInhibitor.h"
#include "support/Sandbox.h"

// Base fixture: HOME and the XDG folders point into a fresh sandbox, the
// program's settings store is opened anew there, diagnostic lines are
// recorded instead of printed, and every desktop seam is a recording fake,
// so no test shows a dialog, touches the real clipboard or starts a program.
class SandboxTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QStringList printedLines() const { return m_printSink->lines(); }
    // The program log's console lines without their time and thread tag,
    // starting at the level tag: "[Info] text".
    QStringList loggedLines() const;
    // The printed lines that are not the program log's.
    QStringList diagnosticLines() const;

    Sandbox m_sandbox;
    // Installed for the test: every alert and panel is recorded and answered at once.
    std::shared_ptr<RecordingAlertPresenter> m_alerts = std::make_shared<RecordingAlertPresenter>();
    std::shared_ptr<RecordingPanelPresenter> m_panels = std::make_shared<RecordingPanelPresenter>();
    std::shared_ptr<RecordingDesktopOpener> m_desktop = std::make_shared<RecordingDesktopOpener>();
    std::shared_ptr<RecordingClipboard> m_clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingScreenSleepInhibitor> m_screenSleep = std::make_shared<RecordingScreenSleepInhibitor>();

private:
    std::shared_ptr<RecordingPrintSink> m_printSink = std::make_shared<RecordingPrintSink>();
    std::shared_ptr<PrintSink> m_previousSink;
    std::shared_ptr<AlertPresenter> m_previousAlerts;
    std::shared_ptr<FilePanelPresenter> m_previousPanels;
    std::shared_ptr<DesktopOpener> m_previousDesktop;
    std::shared_ptr<Clipboard> m_previousClipboard;
    std::shared_ptr<Notifier> m_previousNotifier;
    std::shared_ptr<ScreenSleepInhibitor> m_previousScreenSleep;
};

// Runs the event loop until condition holds or timeoutMs passes; returns
// whether it held. For code that posts its work to the main queue.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
