// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <QWindow>

#include "foundation/system/AppError.h"
#include "foundation/files/MacOSKit.h"
#include "support/SandboxTest.h"

// Checks which alerts MacOSKit shows, in what form, and what becomes of the answer. Calls end up
// in the recording m_alerts of the fixture, which keeps each request with its window and whether
// it was a sheet, and replies with a preset response. Alerts asked for on a worker thread reach it
// only once the main thread handles its events, so those tests join the worker first and then
// wait. Forms that use the key window depend on setKeyWindow having been called before them.
class MacOSKitAlertTest : public SandboxTest
{
};

TEST_F(MacOSKitAlertTest, AlertFromAWorkerIsShownLaterOnTheMainThread)
{
    std::thread worker([] { MacOSKit::alert(QStringLiteral("No model"), QStringLiteral("Choose a model first.")); });
    worker.join();
    // The worker has finished, yet its alert is only queued. It appears once waitUntil lets the
    // main thread handle events.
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
    // Called on the main thread, this form shows its alert before returning, so the checks follow
    // without a wait.
    MacOSKit::alertError(AppError(QStringLiteral("Could not load model – ü")));
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    const AlertRequest request = m_alerts->shown().front().request;
    EXPECT_EQ(request.style, AlertStyle::critical);
    EXPECT_EQ(request.messageText, QStringLiteral("Could not load model – ü"));
    // The description takes the place of the message, so nothing is left for the informative text.
    // The window forms below differ: they put "Error" in the message and the description
    // underneath.
    EXPECT_TRUE(request.informativeText.isEmpty());
    EXPECT_FALSE(m_alerts->shown().front().sheet);
}

TEST_F(MacOSKitAlertTest, WindowSheetsPrintTheAnswerUnlessACallbackTakesIt)
{
    QWindow window;
    const AppError error(QStringLiteral("Disk full"));
    struct Case {
        const char* name;
        // The counter is passed in at the call because each round has a fresh one. Window and
        // error are captured by reference and outlive the table.
        std::function<void(int& called)> show;
        AlertStyle style;
        QString message;
        QString informative;
        // True for the forms without a callback, which print the name of the answer instead of
        // handing control back.
        bool prints;
    };
    const std::vector<Case> cases = {
        { "alertError(window)",
            [&](int&) { MacOSKit::alertError(&window, error); },
            AlertStyle::critical,
            QStringLiteral("Error"),
            QStringLiteral("Disk full"),
            true },
        { "alertError(window, callback)",
            [&](int& called) { MacOSKit::alertError(&window, error, [&] { ++called; }); },
            AlertStyle::critical,
            QStringLiteral("Error"),
            QStringLiteral("Disk full"),
            false },
        { "alert(window)",
            [&](int&) { MacOSKit::alert(&window, QStringLiteral("T"), QStringLiteral("M")); },
            AlertStyle::critical,
            QStringLiteral("T"),
            QStringLiteral("M"),
            true },
        { "alert(window, callback)",
            [&](int& called) { MacOSKit::alert(&window, QStringLiteral("T"), QStringLiteral("M"), [&] { ++called; }); },
            AlertStyle::critical,
            QStringLiteral("T"),
            QStringLiteral("M"),
            false },
        { "alertInfo(window)",
            [&](int&) { MacOSKit::alertInfo(&window, QStringLiteral("T"), QStringLiteral("M")); },
            AlertStyle::informational,
            QStringLiteral("T"),
            QStringLiteral("M"),
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded alerts and printed lines pile up over the rounds, so each round measures its
        // own increase.
        const size_t before = m_alerts->shown().size();
        const qsizetype printedBefore = printedLines().size();
        int called = 0;
        c.show(called);
        // Stops the test if no sheet arrives, since back() below would otherwise read an earlier
        // round's alert or an empty list.
        ASSERT_TRUE(waitUntil([&] { return m_alerts->shown().size() == before + 1; }));
        const auto shown = m_alerts->shown().back();
        EXPECT_TRUE(shown.sheet);
        EXPECT_EQ(shown.window, &window);
        EXPECT_EQ(shown.request.style, c.style);
        EXPECT_EQ(shown.request.messageText, c.message);
        EXPECT_EQ(shown.request.informativeText, c.informative);
        EXPECT_EQ(shown.request.buttons, QStringList { QStringLiteral("OK") });
        // The answer goes to one place only: either one new printed line and no callback, or one
        // callback and no new line.
        if (c.prints) {
            ASSERT_EQ(printedLines().size(), printedBefore + 1);
            EXPECT_EQ(printedLines().back(), QStringLiteral("NSApplication.ModalResponse.alertFirstButtonReturn"));
            EXPECT_EQ(called, 0);
        } else {
            EXPECT_EQ(printedLines().size(), printedBefore);
            EXPECT_EQ(called, 1);
        }
    }
}

TEST_F(MacOSKitAlertTest, ErrorSheetFromAWorkerIsPostedToTheMainThread)
{
    // The worker and the posted call both use this window by address, so it has to live until the
    // wait below has ended.
    QWindow window;
    std::thread worker([&window] { MacOSKit::alertError(&window, AppError(QStringLiteral("Late"))); });
    worker.join();
    // An empty list after the join shows that the sheet was not opened on the worker itself.
    EXPECT_TRUE(m_alerts->shown().empty());
    ASSERT_TRUE(waitUntil([this] { return !m_alerts->shown().empty(); }));
    EXPECT_EQ(m_alerts->shown().front().request.informativeText, QStringLiteral("Late"));
}

TEST_F(MacOSKitAlertTest, KeyWindowFormsDoNothingWithoutAKeyWindow)
{
    // No key window has been set here, so the sheets have nothing to attach to. The callbacks are
    // dropped rather than run, and the two forms that return an answer give false, so a deletion
    // does not go ahead unasked.
    int called = 0;
    MacOSKit::alert(QStringLiteral("Saved"), [&called] { ++called; });
    MacOSKit::alertInfoCallback(QStringLiteral("Saved"), [&called] { ++called; });
    MacOSKit::confirm(QStringLiteral("Sure?"), [&called] { ++called; });
    EXPECT_FALSE(MacOSKit::confirm(QStringLiteral("Sure?")));
    EXPECT_FALSE(MacOSKit::confirmDel());
    EXPECT_TRUE(m_alerts->shown().empty());
    EXPECT_EQ(called, 0);
}

TEST_F(MacOSKitAlertTest, KeyWindowSheetsShowTheMessageAloneAndCallBack)
{
    QWindow window;
    m_alerts->setKeyWindow(&window);
    int called = 0;
    MacOSKit::alert(QStringLiteral("Saved"), [&called] { ++called; });
    MacOSKit::alertInfoCallback(QStringLiteral("Saved"), [&called] { ++called; });
    // Both callbacks have already run when the calls return, because the recording alerts answer
    // at once.
    EXPECT_EQ(called, 2);
    ASSERT_EQ(m_alerts->shown().size(), 2u);
    for (const auto& shown : m_alerts->shown()) {
        EXPECT_TRUE(shown.sheet);
        EXPECT_EQ(shown.window, &window);
        EXPECT_EQ(shown.request.style, AlertStyle::informational);
        // These forms leave the message empty and put their text in the informative part, unlike
        // the window forms, which fill both.
        EXPECT_TRUE(shown.request.messageText.isEmpty());
        EXPECT_EQ(shown.request.informativeText, QStringLiteral("Saved"));
    }
}

TEST_F(MacOSKitAlertTest, ConfirmationsAreDeclinedOnlyByTheSecondButton)
{
    QWindow window;
    m_alerts->setKeyWindow(&window);
    // Besides the three button codes, 0 stands for an answer that matches no button. It counts as
    // consent too, since only the second button declines.
    for (const int response : { alertFirstButtonReturn, alertSecondButtonReturn, alertThirdButtonReturn, 0 }) {
        SCOPED_TRACE(response);
        m_alerts->setResponse(response);
        const bool accepted = response != alertSecondButtonReturn;
        EXPECT_EQ(MacOSKit::confirm(QStringLiteral("Sure?")), accepted);
        // The callback form has no return value: consent shows as one call and refusal as none.
        int called = 0;
        MacOSKit::confirm(QStringLiteral("Sure?"), [&called] { ++called; });
        EXPECT_EQ(called, accepted ? 1 : 0);
    }
    // Each round adds two alerts, first the one from the returning form and then the one from the
    // callback form. Index 0 is therefore a free-standing alert and index 1 a sheet, although a
    // key window was set for both.
    const auto shown = m_alerts->shown();
    EXPECT_FALSE(shown.front().sheet);
    EXPECT_TRUE(shown.at(1).sheet);
    EXPECT_EQ(shown.front().request.buttons, (QStringList { QStringLiteral("OK"), QStringLiteral("Cancel") }));
}

TEST_F(MacOSKitAlertTest, ConfirmDeleteAsksDeleteWithAQuestionMark)
{
    QWindow window;
    m_alerts->setKeyWindow(&window);
    // No response is set, so the preset one applies, and it counts as consent.
    EXPECT_TRUE(MacOSKit::confirmDel());
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    EXPECT_TRUE(m_alerts->shown().front().request.messageText.isEmpty());
    EXPECT_EQ(m_alerts->shown().front().request.informativeText, QStringLiteral("Delete?"));
}

TEST(MacOSKitResponseNameTest, NamesEveryKnownResponse)
{
    // Values 0 and 1 name panel answers, while alert buttons count up from 1000. A fourth button,
    // 1003, has no name of its own and gets the same fallback text as an unrelated number such as
    // 42.
    const std::vector<std::pair<int, const char*>> cases = {
        { 1, "NSApplication.ModalResponse.OK" },
        { 0, "NSApplication.ModalResponse.cancel" },
        { -1000, "NSApplication.ModalResponse.stop" },
        { -1001, "NSApplication.ModalResponse.abort" },
        { -1002, "NSApplication.ModalResponse.`continue`" },
        { 1000, "NSApplication.ModalResponse.alertFirstButtonReturn" },
        { 1001, "NSApplication.ModalResponse.alertSecondButtonReturn" },
        { 1002, "NSApplication.ModalResponse.alertThirdButtonReturn" },
        { 1003, "Other situation——default" },
        { 42, "Other situation——default" },
    };
    for (const auto& [response, name] : cases)
        EXPECT_EQ(MacOSKit::modalResponseName(response), QString::fromUtf8(name)) << response;
}
