// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/StandardUserDriver.h"

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/AlertPresenter.h"
#include "foundation/system/ErrorText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/StringError.h"
#include "foundation/text/MText.h"
#include "foundation/files/UrlOpening.h"
#include "update/AppcastItem.h"
#include "update/UpdateText.h"

namespace
{

// Shows the updater's results to the user through alerts and the file manager. An offer carries
// the release notes, cut to the limit, and passes the user's choice to the reply callback. Both
// kinds of error go through postError, which queues the alert on the main queue. Notes of exactly
// 1500 characters stay whole; longer ones keep their first 1500, lose outer white space and gain
// an ellipsis.
QString clipped(const QString& notes)
{
    if (notes.size() <= StandardUserDriver::releaseNotesLimit)
        return notes;
    return notes.left(StandardUserDriver::releaseNotesLimit).trimmed() + QStringLiteral("…");
}

// Errors are shown on a later turn, never inside the network callback that
// found them.
void postError(const std::exception& error)
{
    // The text is taken now and captured by value, because the error reference may be gone when
    // the queued call runs.
    MainQueue::async([text = localizedDescription(error)] { MacOSKit::alertError(StringError(text)); });
}

} // namespace

void StandardUserDriver::showUpdateFound(
    const AppcastItem& item, const QString& installedVersion, std::function<void(bool download)> reply)
{
    const QString name = KelvoApp::appDisplayName();
    // All three values are filled in by one arg() call, so a "%1" inside a name or version is not
    // replaced again. The notes are appended afterwards for the same reason: their percent signs
    // stay as written.
    QString detail = UpdateText::textUpdateAvailableDetail().arg(name, item.version, installedVersion);
    if (!item.releaseNotes.isEmpty())
        detail += QStringLiteral("\n\n") + clipped(item.releaseNotes);
    // The button order matters: the reply below treats the first button as download.
    const AlertRequest request { AlertStyle::informational,
        UpdateText::textUpdateAvailable().arg(name),
        detail,
        { MText::sysDownload(), UpdateText::textUpdateLater() } };
    const auto presenter = Alerts::presenter();
    presenter->beginSheet(request, presenter->keyWindow(), [reply = std::move(reply)](int response) {
        // Any response other than the first button counts as "later" and replies false.
        if (reply)
            reply(response == alertFirstButtonReturn);
    });
}

void StandardUserDriver::showUpdateNotFound(const QString& installedVersion)
{
    const QString name = KelvoApp::appDisplayName();
    MacOSKit::alert(
        UpdateText::textUpdateUpToDate().arg(name), UpdateText::textUpdateUpToDateDetail().arg(name, installedVersion));
}

void StandardUserDriver::showUpdaterError(const std::exception& error) { postError(error); }

void StandardUserDriver::showDownloadedUpdate(const Url& file) { UrlExt::showInFinder(file); }

void StandardUserDriver::showDownloadError(const std::exception& error) { postError(error); }
