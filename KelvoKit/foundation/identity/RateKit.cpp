// SPDX-License-Identifier: GPL-3.0-or-later
#include "RateKit.h"

#include <algorithm>
#include <array>

#include "foundation/system/AlertPresenter.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/KelvoAlert.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/url/WebAddress.h"

namespace
{

// Decides from the stored launch count whether to ask for a review, and leads an accepted prompt
// to the right page. askRateIfDeepUser reads the rated flag and the count from SettingsStore and
// starts the sheet; onPromptAnswered receives the button and, on the first one, stores the flag
// that stops further prompts before calling openReview. openReview also works on its own and picks
// the page by release channel.
constexpr std::array regularCounts { 7, 17, 27, 37, 77 };
// Its last entry is 0, not the next step of the series: it matches only
// before any launch has been registered.
constexpr std::array longTermCounts { 10, 30, 50, 70, 0 };

bool isListed(int count, bool isLongTerm)
{
    // Counts must match exactly: a regular count of 17 asks, 18 does not.
    const auto& counts = isLongTerm ? longTermCounts : regularCounts;
    return std::find(counts.begin(), counts.end(), count) != counts.end();
}

void onPromptAnswered(int response)
{
    if (response == alertFirstButtonReturn) {
        // The flag is set before the page opens, so the user counts as having reviewed even when
        // openReview ends without opening anything.
        SettingsStore::standard().set(KelvoKeys::kelvoRated, true);
        RateKit::openReview();
    } else if (response == alertSecondButtonReturn) {
        DiagnosticPrint::line(QStringLiteral("cancel"));
    } else {
        DiagnosticPrint::line(QStringLiteral("Other situation——default"));
    }
}

} // namespace

bool RateKit::askRateIfDeepUser(QWindow* window, const QString&, bool isLongTerm)
{
    SettingsStore& store = SettingsStore::standard();
    if (store.get(KelvoKeys::kelvoRated))
        return false;
    if (!isListed(store.get(KelvoKeys::kelvoStartup), isLongTerm) || !window)
        return false;
    const AlertRequest prompt { AlertStyle::informational,
        KelvoApp::kelvoTextDearUser(),
        KelvoApp::kelvoTextCanYouGiveMeReview(),
        { KelvoApp::kelvoTextOK(), KelvoApp::kelvoTextLater() } };
    Alerts::presenter()->beginSheet(prompt, window, onPromptAnswered);
    // True reports that the sheet was requested, not how the user answered it.
    return true;
}

void RateKit::openReview()
{
    if (KelvoApp::releaseChannel() == ReleaseChannel::webshop) {
        KelvoApp::openWebshopProductPage();
        return;
    }
    // Text that matches no application becomes unset, so both cases end in the alert.
    const MyAppsId app = MyApps::fromRawValue(KelvoApp::getAppstoreAppId()).value_or(MyAppsId::unset);
    if (app == MyAppsId::unset) {
        kelvoAlert(KelvoApp::kelvoTextPleaseInitAppId());
        return;
    }
    const auto productPage = KelvoApp::getAppStoreURL(app);
    if (!productPage)
        return;
    const auto review = WebAddress::from(productPage->absoluteString() + QStringLiteral("?action=write-review"));
    if (!review) {
        DiagnosticPrint::line(QStringLiteral("Invalid URL"));
        return;
    }
    Desktop::opener()->openUrl(review->toQUrl());
}
