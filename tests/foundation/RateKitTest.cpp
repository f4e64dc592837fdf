// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QWindow>

#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/identity/RateKit.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks when the user is asked for a review and which page opens on acceptance. Each test writes
// a start count to the settings, calls the prompt with a window, and reads the effects back from
// recorders for alerts, opened addresses and printed lines. The answer to the alert is chosen in
// advance, so no user is needed. Registering the app and its release channel must come before a
// review page can open; the channel then decides between the store and the web shop.
class RateKitTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        SettingsStore& store = SettingsStore::standard();
        // The two bases differ in their ending: the store path is added with its own leading
        // slash, while the shop base already ends in one.
        store.set(ServiceAddressKeys::appStorePageBase, QStringLiteral("https://store.test"));
        store.set(ServiceAddressKeys::webshopProductPageBase, QStringLiteral("https://shop.test/p/"));
    }

    static void setStartCount(int count) { SettingsStore::standard().set(KelvoKeys::kelvoStartup, count); }
    static bool isRated() { return SettingsStore::standard().get(KelvoKeys::kelvoRated); }

    QWindow m_window;
};

// The prompt appears at the listed start counts only.
TEST_F(RateKitTest, PromptsAtListedStartCounts)
{
    // The second button is "Later". Accepting would mark the app as rated and silence the prompts
    // of all the following cases.
    m_alerts->setResponse(alertSecondButtonReturn);
    struct Case {
        int count;
        bool isLongTerm;
        bool prompts;
    };
    // The two modes have separate lists: 70 prompts long-term users but not regular ones, and 7
    // the other way round. A count of 0 prompts in long-term mode only. The lists do not continue
    // as a pattern, as 47, 87 and 90 show.
    const Case cases[] = {
        { 7, false, true },
        { 17, false, true },
        { 27, false, true },
        { 37, false, true },
        { 77, false, true },
        { 8, false, false },
        { 47, false, false },
        { 70, false, false },
        { 87, false, false },
        { 0, false, false },
        { 10, true, true },
        { 30, true, true },
        { 50, true, true },
        { 70, true, true },
        { 0, true, true },
        { 7, true, false },
        { 90, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.isLongTerm ? " long-term" : " regular"));
        // The recorder keeps the alerts of earlier cases, so each case is judged by the growth of
        // the list.
        const size_t before = m_alerts->shown().size();
        setStartCount(c.count);
        EXPECT_EQ(RateKit::askRateIfDeepUser(&m_window, QStringLiteral("Lumvane"), c.isLongTerm), c.prompts);
        EXPECT_EQ(m_alerts->shown().size(), before + (c.prompts ? 1 : 0));
    }
    const RecordingAlertPresenter::Shown prompt = m_alerts->shown().front();
    EXPECT_TRUE(prompt.sheet);
    EXPECT_EQ(prompt.window, &m_window);
    EXPECT_EQ(prompt.request.style, AlertStyle::informational);
    EXPECT_EQ(prompt.request.messageText, KelvoApp::kelvoTextDearUser());
    EXPECT_EQ(prompt.request.informativeText, KelvoApp::kelvoTextCanYouGiveMeReview());
    EXPECT_EQ(prompt.request.buttons, (QStringList { KelvoApp::kelvoTextOK(), KelvoApp::kelvoTextLater() }));
    // Declining changes nothing.
    EXPECT_FALSE(isRated());
    EXPECT_TRUE(m_desktop->untouched());
    EXPECT_TRUE(printedLines().contains(QStringLiteral("cancel")));
}

TEST_F(RateKitTest, NoWindowNoPrompt)
{
    // 7 is a listed count, so the missing window is what holds the prompt back.
    setStartCount(7);
    EXPECT_FALSE(RateKit::askRateIfDeepUser(nullptr, QStringLiteral("Lumvane"), false));
    EXPECT_TRUE(m_alerts->shown().empty());
}

// Accepting opens the store's review page once and never asks again.
TEST_F(RateKitTest, AcceptingOpensTheReviewPageAndEndsThePrompts)
{
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::appstore);
    setStartCount(17);
    // No answer is set in this test; the checks below show that the recorder's default counts as
    // accepting.
    EXPECT_TRUE(RateKit::askRateIfDeepUser(&m_window, QString(), false));
    EXPECT_TRUE(isRated());
    EXPECT_EQ(m_desktop->opened(),
        QList<QUrl> { QUrl(QStringLiteral("https://store.test/app/id6478124510?action=write-review")) });

    // Counts that prompt an unrated user, from both modes, so the silence comes from the rated
    // flag.
    for (const auto& [count, isLongTerm] : { std::pair { 7, false }, std::pair { 10, true }, std::pair { 0, true } }) {
        setStartCount(count);
        EXPECT_FALSE(RateKit::askRateIfDeepUser(&m_window, QString(), isLongTerm));
    }
    EXPECT_EQ(m_alerts->shown().size(), 1u);
}

TEST_F(RateKitTest, DirectSaleBuildReviewsOnTheWebShop)
{
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::webshop);
    setStartCount(27);
    EXPECT_TRUE(RateKit::askRateIfDeepUser(&m_window, QString(), false));
    EXPECT_EQ(m_desktop->opened(), QList<QUrl> { QUrl(QStringLiteral("https://shop.test/p/lumvane")) });
}

TEST_F(RateKitTest, ReviewWithoutRegistrationAsksForIt)
{
    // No landedKelvo call comes first, so there is no app whose page could be opened and a warning
    // appears instead.
    RateKit::openReview();
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    const AlertRequest alert = m_alerts->shown().front().request;
    EXPECT_EQ(alert.style, AlertStyle::warning);
    EXPECT_EQ(alert.messageText, KelvoApp::kelvoTextPleaseInitAppId());
    EXPECT_EQ(alert.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_TRUE(m_desktop->untouched());
}

TEST_F(RateKitTest, UnsetStorePageOpensNothing)
{
    // Replaces the base from SetUp. The app is registered next, which rules out the registration
    // warning as the reason why nothing opens.
    SettingsStore::standard().set(ServiceAddressKeys::appStorePageBase, QString());
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::appstore);
    RateKit::openReview();
    EXPECT_TRUE(m_desktop->untouched());
    EXPECT_TRUE(m_alerts->shown().empty());
}

TEST_F(RateKitTest, OtherAnswersArePrinted)
{
    // The prompt has two buttons, so a third answer means neither accepting nor declining.
    m_alerts->setResponse(alertThirdButtonReturn);
    setStartCount(37);
    // The result tells whether the prompt was shown, not how it was answered.
    EXPECT_TRUE(RateKit::askRateIfDeepUser(&m_window, QString(), false));
    EXPECT_FALSE(isRated());
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("Other situation——default") });
}
