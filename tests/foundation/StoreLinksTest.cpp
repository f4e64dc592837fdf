// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "foundation/system/AppError.h"
#include "foundation/system/KelvoAlert.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/MyAppsLinks.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/TypeName.h"
#include "support/SandboxTest.h"

// Checks which address each store, shop, issue, chat and mail call hands to the desktop, and how
// those addresses behave when unset or malformed. Tests write addresses into the standard
// settings, run a call through openedBy(), and compare the recorded addresses and the printed
// lines. Addresses are read when a call is made, so the order of storing and calling matters
// within a test. The alert helper and the type name helper are checked here as well.
class StoreLinksTest : public SandboxTest
{
protected:
    static void set(const SettingsKey<QString>& key, const QString& value)
    {
        SettingsStore::standard().set(key, value);
    }

    // Gives each key a different address, so the opened one shows which key was used. Tests about
    // unset addresses have to make those checks before calling this.
    void setAllAddresses()
    {
        set(ServiceAddressKeys::appStorePageBase, QStringLiteral("https://store.test/"));
        set(ServiceAddressKeys::appStoreDeveloperPage, QStringLiteral("https://store.test/developer/maker"));
        set(ServiceAddressKeys::webshopProductPageBase, QStringLiteral("https://shop.test/products/"));
        set(ServiceAddressKeys::fallbackWebPage, QStringLiteral("https://maker.test/"));
        set(ServiceAddressKeys::issueTrackerPage, QStringLiteral("https://issues.test/lumvane"));
        set(ServiceAddressKeys::communityChatInvite, QStringLiteral("https://chat.test/invite/abc"));
        set(ServiceAddressKeys::supportMailAddress, QStringLiteral("help@maker.test"));
    }

    // The addresses one call hands to the desktop.
    QStringList openedBy(const std::function<void()>& call)
    {
        // A new recorder for each call keeps earlier openings out of the result. It also replaces
        // the fixture's m_desktop, so anything recorded there before is no longer reachable
        // through it.
        m_desktop = std::make_shared<RecordingDesktopOpener>();
        Desktop::setOpener(m_desktop);
        call();
        QStringList opened;
        for (const QUrl& url : m_desktop->opened())
            opened << url.toString();
        return opened;
    }
};

TEST_F(StoreLinksTest, StorePageAddress)
{
    // An unset base gives no address and prints nothing, unlike the malformed base at the end of
    // this test.
    EXPECT_FALSE(KelvoApp::getAppStoreURL(MyAppsId::pixeno));
    EXPECT_TRUE(printedLines().isEmpty());

    set(ServiceAddressKeys::appStorePageBase, QStringLiteral("https://store.test/"));
    EXPECT_EQ(KelvoApp::getAppStoreURL(MyAppsId::pixeno)->absoluteString(),
        QStringLiteral("https://store.test/app/id6478124510"));
    // The unset application still has an identifier, 0, and so gets a page, whereas framelet below
    // has none at all.
    EXPECT_EQ(
        KelvoApp::getAppStoreURL(MyAppsId::unset)->absoluteString(), QStringLiteral("https://store.test/app/id0"));
    // An application whose store identifier is not known has no page.
    EXPECT_FALSE(KelvoApp::getAppStoreURL(MyAppsId::framelet));
    EXPECT_TRUE(printedLines().isEmpty());

    set(ServiceAddressKeys::appStorePageBase, QStringLiteral("store dot test"));
    // A base that is set but is not an address also gives no result, but it prints one line.
    EXPECT_FALSE(KelvoApp::getAppStoreURL(MyAppsId::pixeno));
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("Invalid URL") });
}

// Every page opens its configured address; an application without a page of
// its own gets the fallback page.
TEST_F(StoreLinksTest, PagesOpenTheirConfiguredAddresses)
{
    setAllAddresses();
    const auto one = [](const char* text) { return QStringList { QString::fromLatin1(text) }; };

    EXPECT_EQ(openedBy([] { KelvoApp::openWebshopProductPage(); }), one("https://maker.test/"));
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::webshop);
    EXPECT_EQ(openedBy([] { KelvoApp::openWebshopProductPage(); }), one("https://shop.test/products/lumvane"));
    EXPECT_EQ(openedBy([] { KelvoApp::openMoreOfMyAppsJumpAppStore(); }), one("https://store.test/developer/maker"));
    EXPECT_EQ(openedBy([] { KelvoApp::openAppIssueWebSite(MyAppsId::pixeno); }), one("https://issues.test/lumvane"));
    EXPECT_EQ(openedBy([] { KelvoApp::openAppIssueWebSite(MyAppsId::unset); }), one("https://maker.test/"));
    EXPECT_EQ(openedBy([] { KelvoApp::openDiscordWeb(MyAppsId::pixeno); }), one("https://chat.test/invite/abc"));
    EXPECT_EQ(openedBy([] { KelvoApp::openDiscordWeb(MyAppsId::unset); }), one("https://maker.test/"));
    // Support mail has no fallback page: both applications use the one configured mail address,
    // with "mailto:" put in front.
    for (const MyAppsId app : { MyAppsId::pixeno, MyAppsId::unset })
        EXPECT_EQ(openedBy([app] { KelvoApp::mailSupport(app); }), one("mailto:help@maker.test"));
    EXPECT_TRUE(printedLines().isEmpty());
}

// Without addresses nothing opens and nothing is said; an address that is
// not a plain web or mail address opens nothing either.
TEST_F(StoreLinksTest, UnsetOrUnsafeAddressesOpenNothing)
{
    const std::function<void()> calls[] = {
        [] { KelvoApp::openWebshopProductPage(); },
        [] { KelvoApp::openMoreOfMyAppsJumpAppStore(); },
        [] { KelvoApp::openAppIssueWebSite(MyAppsId::pixeno); },
        [] { KelvoApp::openAppIssueWebSite(MyAppsId::unset); },
        [] { KelvoApp::openDiscordWeb(MyAppsId::pixeno); },
        [] { KelvoApp::openDiscordWeb(MyAppsId::unset); },
        [] { KelvoApp::mailSupport(MyAppsId::pixeno); },
    };
    // Nothing is configured and no application is registered, so each call finds an empty address.
    // That case must stay silent.
    for (const auto& call : calls)
        EXPECT_TRUE(openedBy(call).isEmpty());
    EXPECT_TRUE(printedLines().isEmpty());

    set(ServiceAddressKeys::fallbackWebPage, QStringLiteral("file:///etc/passwd"));
    set(ServiceAddressKeys::issueTrackerPage, QStringLiteral("javascript:alert(1)"));
    set(ServiceAddressKeys::supportMailAddress, QStringLiteral("help@maker.test?body=hello"));
    // Without a registered application this call uses the fallback page, which is why the file
    // address stored there is the one being tested.
    EXPECT_TRUE(openedBy([] { KelvoApp::openWebshopProductPage(); }).isEmpty());
    EXPECT_TRUE(openedBy([] { KelvoApp::openAppIssueWebSite(MyAppsId::pixeno); }).isEmpty());
    // In a mail link, text after "?" sets fields such as the message body, so an address
    // containing one is refused.
    EXPECT_TRUE(openedBy([] { KelvoApp::mailSupport(MyAppsId::pixeno); }).isEmpty());
    // Each of the three refused calls prints one line.
    EXPECT_EQ(printedLines().count(QStringLiteral("Invalid URL")), 3);
}

TEST_F(StoreLinksTest, LinkTablesMatchRawValuesExactly)
{
    EXPECT_EQ(MyAppsLinks::fromRawValue(MyAppsLink::webshop, QStringLiteral("lumvane")), MyAppsId::pixeno);
    // The comparison is case-sensitive, so a capital L is enough to miss.
    EXPECT_FALSE(MyAppsLinks::fromRawValue(MyAppsLink::webshop, QStringLiteral("Lumvane")));
    EXPECT_FALSE(MyAppsLinks::of(MyAppsId::unset, MyAppsLink::webshop));

    // Unset addresses match nothing, not even the empty text.
    EXPECT_FALSE(MyAppsLinks::fromRawValue(MyAppsLink::issueTracker, QString()));
    EXPECT_FALSE(MyAppsLinks::fromRawValue(MyAppsLink::communityChat, QString()));
    setAllAddresses();
    // The same table that matched nothing above now matches, because the stored address is looked
    // up on each call.
    EXPECT_EQ(MyAppsLinks::fromRawValue(MyAppsLink::issueTracker, QStringLiteral("https://issues.test/lumvane")),
        MyAppsId::pixeno);
    EXPECT_FALSE(MyAppsLinks::fromRawValue(MyAppsLink::issueTracker, QStringLiteral("https://issues.test/Lumvane")));
    EXPECT_EQ(MyAppsLinks::fromRawValue(MyAppsLink::communityChat, QStringLiteral("https://chat.test/invite/abc")),
        MyAppsId::pixeno);
    // A configured chat address belongs to pixeno only. The unset application gets no link even
    // now.
    EXPECT_FALSE(MyAppsLinks::of(MyAppsId::unset, MyAppsLink::communityChat));
}

TEST_F(StoreLinksTest, KelvoAlertIsAWarningWithOneOkButton)
{
    kelvoAlert(QStringLiteral("Model missing – ü"));
    // Stops the test here if no alert was shown, since front() needs a non-empty list.
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    const RecordingAlertPresenter::Shown shown = m_alerts->shown().front();
    EXPECT_FALSE(shown.sheet);
    EXPECT_EQ(shown.request.style, AlertStyle::warning);
    EXPECT_EQ(shown.request.messageText, QStringLiteral("Model missing – ü"));
    EXPECT_TRUE(shown.request.informativeText.isEmpty());
    EXPECT_EQ(shown.request.buttons, QStringList { QStringLiteral("OK") });
}

namespace
{
namespace inner
{
    // Sits in a named namespace inside an unnamed one, so both prefixes have to be dropped to
    // leave "Payload".
    struct Payload {
    };
} // namespace inner
} // namespace

TEST(TypeName, NamesWithoutNamespaces)
{
    const AppError error(QStringLiteral("x"));
    // The reference has the static type std::exception. Expecting "AppError" from it shows that
    // typeName() on an object reports the runtime type, while the template form without an
    // argument names the type it is given.
    const std::exception& asBase = error;
    EXPECT_EQ(typeName(error), QStringLiteral("AppError"));
    EXPECT_EQ(typeName<AppError>(), QStringLiteral("AppError"));
    EXPECT_EQ(typeName(asBase), QStringLiteral("AppError"));
    EXPECT_EQ(typeName<std::runtime_error>(), QStringLiteral("runtime_error"));
    EXPECT_EQ(typeName(inner::Payload {}), QStringLiteral("Payload"));
    EXPECT_EQ(typeName(42), QStringLiteral("int"));
}
