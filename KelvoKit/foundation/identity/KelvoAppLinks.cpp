// SPDX-License-Identifier: GPL-3.0-or-later
// KelvoApp: store, shop and support pages.
#include "KelvoApp.h"

#include <QRegularExpression>
#include <QUrl>

#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/identity/MyAppsLinks.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/url/WebAddress.h"

namespace
{

MyAppsId registeredApp() { return MyApps::fromRawValue(KelvoApp::getAppstoreAppId()).value_or(MyAppsId::unset); }

QString setting(const SettingsKey<QString>& key) { return SettingsStore::standard().get(key).trimmed(); }

// A base address without the "/" it may end with, so that paths can follow.
QString baseSetting(const SettingsKey<QString>& key)
{
    QString base = setting(key);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Opens a configured web address: an empty one quietly nothing, one that
// forms no web address nothing but a line.
void openAddress(const QString& text)
{
    if (text.isEmpty())
        return;
    const auto url = WebAddress::from(text);
    if (!url) {
        DiagnosticPrint::line(QStringLiteral("Invalid URL"));
        return;
    }
    Desktop::opener()->openUrl(url->toQUrl());
}

void openFallbackPage() { openAddress(setting(ServiceAddressKeys::fallbackWebPage)); }

// One plain mail address: a name and a host, nothing that could add headers
// or a body to the new mail.
bool isMailAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@?&#/:]+@[^\s@?&#/:]+$)"));
    return pattern.match(text).hasMatch();
}

} // namespace

std::optional<Url> KelvoApp::getAppStoreURL(MyAppsId appstoreId)
{
    const QString base = baseSetting(ServiceAddressKeys::appStorePageBase);
    if (base.isEmpty() || !MyApps::hasStoreIdentifier(appstoreId))
        return std::nullopt;
    auto url = WebAddress::from(base + QStringLiteral("/app/id") + QString::number(MyApps::rawValue(appstoreId)));
    if (!url)
        DiagnosticPrint::line(QStringLiteral("Invalid URL"));
    return url;
}

void KelvoApp::openWebshopProductPage()
{
    const auto slug = MyAppsLinks::of(registeredApp(), MyAppsLink::webshop);
    if (!slug) {
        openFallbackPage();
        return;
    }
    const QString base = setting(ServiceAddressKeys::webshopProductPageBase);
    if (!base.isEmpty())
        openAddress(base + *slug);
}

void KelvoApp::openMoreOfMyAppsJumpAppStore() { openAddress(setting(ServiceAddressKeys::appStoreDeveloperPage)); }

void KelvoApp::openAppIssueWebSite(MyAppsId appId)
{
    if (const auto address = MyAppsLinks::of(appId, MyAppsLink::issueTracker)) {
        openAddress(address->trimmed());
    } else {
        openFallbackPage();
    }
}

void KelvoApp::openDiscordWeb(MyAppsId appId)
{
    if (const auto address = MyAppsLinks::of(appId, MyAppsLink::communityChat)) {
        openAddress(address->trimmed());
    } else {
        openFallbackPage();
    }
}

void KelvoApp::mailSupport(MyAppsId)
{
    const QString address = setting(ServiceAddressKeys::supportMailAddress);
    if (address.isEmpty())
        return;
    if (!isMailAddress(address)) {
        DiagnosticPrint::line(QStringLiteral("Invalid URL"));
        return;
    }
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(address);
    Desktop::opener()->openUrl(mail);
}
