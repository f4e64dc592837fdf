// SPDX-License-Identifier: GPL-3.0-or-later
// KelvoApp: the store version check.
#include "KelvoApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "foundation/system/AlertPresenter.h"
#include "foundation/system/Bundle.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/ErrorText.h"
#include "foundation/net/HttpSession.h"
#include "foundation/system/KelvoAlert.h"
#include "foundation/system/MainQueue.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "foundation/text/VersionError.h"
#include "foundation/text/VersionOrder.h"
#include "foundation/url/WebAddress.h"

namespace
{

// Asks the store whether a newer version of this program is offered, and shows an alert when one
// is. checkStoreIsHasNewVersion decides whether this start asks at all, then hands a wrapping
// callback to isUpdateAvailable, which reads the installed version and identifier, forms the
// address and starts the request. The HTTP result goes through answer(), which turns it into a
// flag or an error. A true flag comes back to the wrapper, which queues the stored flag and the
// alert on the main queue.
MyAppsId registeredApp() { return MyApps::fromRawValue(KelvoApp::getAppstoreAppId()).value_or(MyAppsId::unset); }

// The lookup address for the bundle identifier; none while the endpoint is
// empty or forms no web address.
std::optional<QUrl> lookupAddress(const QString& bundleId)
{
    // Trailing slashes are cut so that the path added below does not double them: a base ending in
    // "/api//" becomes "/api" and then "/api/lookup".
    QString base = SettingsStore::standard().get(ServiceAddressKeys::appStoreLookupEndpoint).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const auto endpoint = WebAddress::from(base);
    if (!endpoint)
        return std::nullopt;
    QUrl url = endpoint->toQUrl();
    // Appending to the existing path keeps a prefix the endpoint has; setQuery() below, in
    // contrast, replaces a query it came with.
    url.setPath(url.path() + QStringLiteral("/lookup"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bundleId"), bundleId);
    url.setQuery(query);
    return url;
}

// The "version" of the first result of a lookup answer; none when the answer
// has no such text.
std::optional<QString> offeredVersion(const QJsonDocument& answer)
{
    // object() of an answer that is not an object is an empty object, so this read gives an
    // undefined value and the test below turns it into none.
    const QJsonValue results = answer.object().value(QStringLiteral("results"));
    if (!answer.isObject() || !results.isArray() || results.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue first = results.toArray().first();
    const QJsonValue version = first.toObject().value(QStringLiteral("version"));
    if (!first.isObject() || !version.isString())
        return std::nullopt;
    return version.toString();
}

// Calls the completion exactly once on every path, with either a flag or an error. The order of
// the tests picks the error: transport failure, then status or empty body, then JSON syntax, then
// a missing version.
void answer(const KelvoApp::UpdateCompletion& completion, const QString& installed, const HttpGetResult& result)
{
    if (result.transportError)
        return completion(std::nullopt, std::make_exception_ptr(StringError(*result.transportError)));
    // An empty body is caught before the parser sees it, so it is reported as invalidResponse and
    // not as the "not JSON" text.
    if (!result.isSuccess() || result.body.isEmpty())
        return completion(std::nullopt, std::make_exception_ptr(VersionError(VersionError::Kind::invalidResponse)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return completion(std::nullopt,
            std::make_exception_ptr(
                StringError(QStringLiteral("The store's answer is not JSON: ") + parseError.errorString())));
    }
    const auto offered = offeredVersion(document);
    if (!offered)
        return completion(std::nullopt, std::make_exception_ptr(VersionError(VersionError::Kind::invalidResponse)));
    // The installed version is the first argument: the flag is true when it is the older one.
    // Swapping the two would offer an upgrade to users who are ahead of the store.
    completion(VersionOrder::isOlder(installed, *offered), nullptr);
}

void showNewVersionAlert()
{
    const int response = Alerts::presenter()->runModal({ AlertStyle::warning,
        KelvoApp::kelvoTextNewVersionAvaliable(),
        QString(),
        { KelvoApp::kelvoTextUpgrade(), KelvoApp::kelvoTextLater() } });
    // The upgrade button is listed first, so its answer is alertFirstButtonReturn; another answer
    // leaves without opening the page. Reordering the buttons would swap their meaning.
    if (response != alertFirstButtonReturn)
        return;
    if (const auto url = KelvoApp::getAppStoreURL(registeredApp()))
        Desktop::opener()->openUrl(url->toQUrl());
}

} // namespace

void KelvoApp::checkStoreIsHasNewVersion(UpdateCompletion completion)
{
    // Starts 7 and 14 pass, start 8 leaves a remainder of 1 and ends here. This test comes first,
    // so an unregistered program is not alerted on the starts in between.
    if (getKelvoAppStartCount() % 7 != 0)
        return;
    // An identifier that matches no known application also reads as unset here, through value_or
    // in registeredApp().
    if (registeredApp() == MyAppsId::unset) {
        kelvoAlert(kelvoTextPleaseInitAppId());
        return;
    }
    // The try covers just the errors thrown before a request starts. Later failures arrive through
    // the callback, so they are printed and passed on to the completion.
    try {
        isUpdateAvailable(
            [completion = std::move(completion)](std::optional<bool> isNewer, const std::exception_ptr& error) {
                if (error)
                    DiagnosticPrint::line(localizedDescription(error));
                if (isNewer.value_or(false)) {
                    // Queued rather than run here, so that the completion below does not wait
                    // until the user has answered the modal alert.
                    MainQueue::async([] {
                        setHasNewVersion(true);
                        showNewVersionAlert();
                    });
                }
                // The caller may pass an empty completion; calling an empty std::function would
                // throw std::bad_function_call.
                if (completion)
                    completion(isNewer, error);
            });
    } catch (const VersionError&) {
        // Nothing to ask: the check ends quietly.
    }
}

std::shared_ptr<HttpDataTask> KelvoApp::isUpdateAvailable(
    UpdateCompletion completion, std::chrono::milliseconds timeout)
{
    // Everything that throws here comes before the request, so a caller gets either an exception
    // or a started task, not both.
    const Bundle& bundle = Bundle::main();
    const auto installed = bundle.shortVersionString();
    const auto bundleId = bundle.infoString(QStringLiteral("CFBundleIdentifier"));
    if (!installed || !bundleId)
        throw VersionError(VersionError::Kind::invalidBundleInfo);
    // An empty endpoint setting ends here too, with the same error kind as unreadable bundle
    // values; checkStoreIsHasNewVersion swallows it, which is how the empty setting turns the
    // check off.
    const auto address = lookupAddress(*bundleId);
    if (!address)
        throw VersionError(VersionError::Kind::invalidBundleInfo);
    QNetworkRequest request(*address);
    // Bypasses the cache, since a stored answer could still name the previous version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return HttpSession::get(
        request, timeout, [completion = std::move(completion), installed = *installed](const HttpGetResult& result) {
            if (completion)
                answer(completion, installed, result);
        });
}
