// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/Updater.h"

#include "download/SecureAddress.h"
#include "foundation/files/FileKit.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/net/HttpDataTask.h"
#include "foundation/system/ErrorText.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/VersionOrder.h"
#include "foundation/url/WebAddress.h"
#include "reporting/LogMan.h"
#include "update/Appcast.h"
#include "update/AppcastError.h"
#include "update/AppcastReader.h"
#include "update/UpdateDownload.h"
#include "update/UpdaterDelegate.h"
#include "update/UpdaterKeys.h"
#include "update/UpdaterUserDriver.h"

namespace
{

// Calls show with the error the pointer holds.
template <typename Show> void withError(const std::exception_ptr& error, Show show)
{
    try {
        // The pointer must not be null, which rethrow_exception requires: onFeedRead tests it
        // first, and onDownloadEnded comes here only when there is no file.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        // The exception lives only as long as this handler, so show must use it at once and not
        // keep the reference.
        show(caught);
    } catch (...) {
        // A thrown value outside std::exception carries no text to show, so a general error stands
        // in and show still runs exactly once.
        show(std::runtime_error("unknown error"));
    }
}

QString kindName(Updater::CheckKind kind)
{
    return kind == Updater::CheckKind::background ? QStringLiteral("background") : QStringLiteral("user-initiated");
}

} // namespace

Updater::Updater(UpdaterDelegate* delegate, UpdaterUserDriver* userDriver, QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_userDriver(userDriver)
{
}

Updater::~Updater()
{
    // Stops a feed read still under way; the QPointer in its callback covers an answer that
    // arrives regardless.
    if (m_feedRequest)
        m_feedRequest->cancel();
}

void Updater::start() { m_started = true; }

bool Updater::automaticallyChecksForUpdates() const
{
    return SettingsStore::standard().get(UpdaterKeys::automaticallyChecksForUpdates);
}

void Updater::setAutomaticallyChecksForUpdates(bool value)
{
    SettingsStore::standard().set(UpdaterKeys::automaticallyChecksForUpdates, value);
}

void Updater::checkForUpdatesInBackground() { request(CheckKind::background, false); }

void Updater::checkForUpdates(Reporting reporting)
{
    request(CheckKind::userInitiated, reporting == Reporting::everyOutcome);
}

void Updater::request(CheckKind kind, bool reportsEveryOutcome)
{
    if (!m_started)
        return;
    switch (m_phase) {
    case Phase::offering:
    case Phase::downloading:
        LogMan::shared().info(QStringLiteral("An update is being offered or downloaded: no new check"));
        return;
    case Phase::checking:
        // This phase covers a check that is only queued as well as one whose feed is being read.
        // Either way the request is just recorded below, and no second runCheck is queued.
        break;
    case Phase::idle:
        setPhase(Phase::checking);
        // Queued, so that requests made in the same turn are all recorded before runCheck reads
        // them. The phase is set first, which sends those later requests to the joining branch.
        QMetaObject::invokeMethod(this, &Updater::runCheck, Qt::QueuedConnection);
        break;
    }
    if (!m_requestedBy.contains(kind))
        m_requestedBy.append(kind);
    // Or-ed, so a silent request that joins cannot switch off reporting already asked for.
    // onFeedRead reads the flag when the answer comes, so a request that joins during the read
    // still counts.
    m_reportsEveryOutcome = m_reportsEveryOutcome || reportsEveryOutcome;
    emit checkRequested(kind);
}

void Updater::runCheck()
{
    // Trimmed, so an address of spaces alone counts as none.
    const QString address = m_delegate ? m_delegate->feedURLString(*this).trimmed() : QString();
    // The feed names the download and the length and digest it is checked
    // against, so it is read only over https (or from this machine).
    auto feed = WebAddress::from(address);
    // An address that is refused is treated from here on like a missing one and ends in the same
    // noFeed outcome; only the log text differs.
    if (feed && !SecureAddress::isAccepted(feed->toQUrl()))
        feed.reset();
    if (!feed) {
        // The flag is not reset, so a different unusable address later on is not logged either.
        // The error below is still shown at each check that asked for every outcome.
        if (!m_noFeedLogged) {
            m_noFeedLogged = true;
            LogMan::shared().info(address.isEmpty()
                    ? QStringLiteral("No update feed address is set: no update checks")
                    : QStringLiteral("The update feed address is not an https address, no update checks: ") + address);
        }
        if (m_reportsEveryOutcome)
            m_userDriver->showUpdaterError(AppcastError::noFeed());
        return endCheck(Outcome::noFeed);
    }
    QStringList kinds;
    for (const CheckKind kind : std::as_const(m_requestedBy))
        kinds << kindName(kind);
    LogMan::shared().info(QStringLiteral("Checking for updates at ") + feed->absoluteString() + QStringLiteral(" (")
        + kinds.join(QStringLiteral(", ")) + QStringLiteral(")"));
    m_feedRequest = AppcastReader::read(
        *feed, [alive = QPointer<Updater>(this)](const QList<AppcastItem>& items, const std::exception_ptr& error) {
            if (alive)
                alive->onFeedRead(items, error);
        });
}

void Updater::onFeedRead(const QList<AppcastItem>& items, const std::exception_ptr& error)
{
    // The request is over, so the destructor has nothing left to cancel.
    m_feedRequest.reset();
    if (error) {
        LogMan::shared().warn(QStringLiteral("Update check failed: ") + localizedDescription(error));
        if (m_reportsEveryOutcome)
            withError(error, [this](const std::exception& caught) { m_userDriver->showUpdaterError(caught); });
        return endCheck(Outcome::failed);
    }
    const QString installed = KelvoApp::version();
    const std::optional<AppcastItem> newest = Appcast::newest(items);
    // An empty feed and an installed version that is not older both end here: with 1.4.0
    // installed, a newest item of 1.4.0 is no update.
    if (!newest || !VersionOrder::isOlder(installed, newest->version)) {
        LogMan::shared().info(QStringLiteral("No newer version than ") + installed);
        if (m_reportsEveryOutcome)
            m_userDriver->showUpdateNotFound(installed);
        return endCheck(Outcome::noUpdate);
    }
    LogMan::shared().info(
        QStringLiteral("Version ") + newest->version + QStringLiteral(" is available, running ") + installed);
    // Cleared by hand because endCheck would go back to idle, and new checks must stay out while
    // the offer is open.
    m_requestedBy.clear();
    m_reportsEveryOutcome = false;
    // Set before the signal and the driver call: a reply given inside showUpdateFound then passes
    // the phase test in onOfferAnswered, and a check requested from a checkFinished slot is
    // dropped.
    setPhase(Phase::offering);
    emit checkFinished(Outcome::updateFound);
    m_userDriver->showUpdateFound(*newest, installed, [alive = QPointer<Updater>(this), item = *newest](bool download) {
        if (alive)
            alive->onOfferAnswered(item, download);
    });
}

void Updater::onOfferAnswered(const AppcastItem& item, bool download)
{
    // The first answer moves the phase to idle or downloading, so repeating it then does nothing.
    if (m_phase != Phase::offering)
        return;
    if (!download) {
        setPhase(Phase::idle);
        return;
    }
    startDownload(item);
}

void Updater::startDownload(const AppcastItem& item)
{
    const std::optional<Url> downloads = FileKit::getDownloadsFolder();
    // Reset before the phase changes, so whoever hears isDownloadingChanged does not read an old
    // fraction.
    setDownloadProgress(0);
    setPhase(Phase::downloading);
    LogMan::shared().info(QStringLiteral("Downloading the update from ") + item.enclosureURL.absoluteString());
    auto* download = new UpdateDownload(item, downloads ? downloads->path() : QString(), this);
    download->start([this](double fraction) { setDownloadProgress(fraction); },
        [this, download, item](const std::optional<Url>& file, const std::exception_ptr& error) {
            // Deleted later, not at once, because this callback may still be running inside the
            // download object.
            download->deleteLater();
            onDownloadEnded(item, file, error);
        });
}

void Updater::onDownloadEnded(const AppcastItem& item, const std::optional<Url>& file, const std::exception_ptr& error)
{
    // Idle comes before the reports below, so a listener told of the end can already request a new
    // check.
    setPhase(Phase::idle);
    setDownloadProgress(0);
    if (file) {
        LogMan::shared().info(QStringLiteral("Update downloaded to ") + file->path());
        if (m_delegate)
            m_delegate->didDownloadUpdate(*this, item);
        m_userDriver->showDownloadedUpdate(*file);
        emit downloadFinished(*file);
        return;
    }
    const QString message = localizedDescription(error);
    LogMan::shared().error(QStringLiteral("Update download failed: ") + message);
    // withError calls this before it returns, so capturing item by reference is enough.
    withError(error, [this, &item](const std::exception& caught) {
        if (m_delegate)
            m_delegate->failedToDownloadUpdate(*this, item, caught);
        m_userDriver->showDownloadError(caught);
    });
    emit downloadFailed(message);
}

void Updater::endCheck(Outcome outcome)
{
    // Cleared before the signal: a slot that requests a new check from checkFinished would
    // otherwise have its entry wiped.
    m_requestedBy.clear();
    m_reportsEveryOutcome = false;
    setPhase(Phase::idle);
    emit checkFinished(outcome);
}

void Updater::setPhase(Phase phase)
{
    // Both getters read m_phase, so the old answers are taken before it changes. Idle to checking
    // emits neither signal, offering to downloading only isDownloadingChanged, and downloading to
    // idle both.
    const bool couldCheck = canCheckForUpdates();
    const bool wasDownloading = isDownloading();
    m_phase = phase;
    if (couldCheck != canCheckForUpdates())
        emit canCheckForUpdatesChanged(canCheckForUpdates());
    if (wasDownloading != isDownloading())
        emit isDownloadingChanged(isDownloading());
}

void Updater::setDownloadProgress(double value)
{
    // qFuzzyCompare works relative to its operands and is no use next to zero, hence the added 1:
    // 0 against 0 compares 1 with 1 and returns, 0 against 0.01 compares 1 with 1.01 and emits.
    if (qFuzzyCompare(1.0 + value, 1.0 + m_downloadProgress))
        return;
    m_downloadProgress = value;
    emit downloadProgressChanged(value);
}
