// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SandboxTest.h"

#include <QRegularExpression>
#include <QTest>

#include "catalogue/MDBHelper.h"
#include "foundation/system/SettingsStore.h"
#include "pipeline/GlobalViewModel.h"

// Points the process at this test's sandbox and swaps each desktop service for a recording fake,
// keeping the replaced object so that TearDown can put it back. A derived fixture that overrides
// either method must call this one too. The line helpers split what the print sink recorded by one
// pattern, so each printed line lands in exactly one of the two lists.
void SandboxTest::SetUp()
{
    // The program-wide state object and database helper of an earlier test
    // of this process still point into that test's sandbox.
    GlobalViewModel::resetShared();
    MDBHelper::resetShared();
    // makeDir() creates each folder as well, so the program finds them in place.
    qputenv("HOME", m_sandbox.makeDir(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_sandbox.makeDir(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_sandbox.makeDir(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_sandbox.makeDir(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_STATE_HOME", m_sandbox.makeDir(QStringLiteral("state")).toUtf8());
    qputenv("XDG_DATA_DIRS", m_sandbox.makeDir(QStringLiteral("share")).toUtf8());
    // Must come after the variables are set, so that the store opened next is looked up in the
    // sandbox.
    SettingsStore::resetStandard();
    // Each setter returns the object it replaces.
    m_previousSink = DiagnosticPrint::setSink(m_printSink);
    m_previousAlerts = Alerts::setPresenter(m_alerts);
    m_previousPanels = Panels::setPresenter(m_panels);
    m_previousDesktop = Desktop::setOpener(m_desktop);
    m_previousClipboard = Clipboards::setClipboard(m_clipboard);
    m_previousNotifier = Notifications::setNotifier(m_notifier);
    m_previousScreenSleep = ScreenSleep::setInhibitor(m_screenSleep);
}

void SandboxTest::TearDown()
{
    // Restores in the reverse order of SetUp.
    ScreenSleep::setInhibitor(m_previousScreenSleep);
    Notifications::setNotifier(m_previousNotifier);
    Clipboards::setClipboard(m_previousClipboard);
    Desktop::setOpener(m_previousDesktop);
    Panels::setPresenter(m_previousPanels);
    Alerts::setPresenter(m_previousAlerts);
    DiagnosticPrint::setSink(m_previousSink);
    // Drops the store opened on this sandbox, whose folder is removed with the fixture. The
    // environment variables keep their values until the next SetUp.
    SettingsStore::resetStandard();
}

namespace
{

const QRegularExpression& logLinePattern()
{
    // From "03-14 09:26:53 <main> [Info] text" the group captures "[Info] text". The dot also
    // matches line breaks, so a message of several lines is kept whole. Being static, the pattern
    // is built once.
    static const QRegularExpression logLine(
        QStringLiteral(R"(^\d\d-\d\d \d\d:\d\d:\d\d <[^>]+> (\[.*)$)"), QRegularExpression::DotMatchesEverythingOption);
    return logLine;
}

} // namespace

QStringList SandboxTest::loggedLines() const
{
    QStringList lines;
    const QStringList printed = printedLines();
    for (const QString& line : printed) {
        const QRegularExpressionMatch match = logLinePattern().match(line);
        if (match.hasMatch())
            lines << match.captured(1);
    }
    return lines;
}

QStringList SandboxTest::diagnosticLines() const
{
    QStringList lines;
    const QStringList printed = printedLines();
    for (const QString& line : printed) {
        if (!logLinePattern().match(line).hasMatch())
            lines << line;
    }
    return lines;
}

// Events are processed while waiting, so work queued on the calling thread's event loop can run
// and make the condition true.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) { return QTest::qWaitFor(condition, timeoutMs); }
