// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>

#include "foundation/url/Url.h"
#include "update/AppcastItem.h"

class HttpDataTask;
class UpdaterDelegate;
class UpdaterUserDriver;

// Looks for a newer version of the running program in its update feed and,
// when the user agrees, downloads the file the feed offers.
//
// One update session at a time: a check (the feed's address from the
// delegate, the feed read over HTTP, the newest item compared with the
// running version by VersionOrder), then, when a newer version is offered,
// the offer and the download the user may choose. Check requests made while
// a check is pending or running join it, so they cost one request; a request
// that reports every outcome makes the joined check report every outcome.
// Requests made while an offer is open or a download runs are dropped.
//
// What each check shows: a newer version is always offered; "up to date" and
// failures only when a request asked for every outcome (the about page's
// button), never for background or start-up checks. Failures are logged.
// While the delegate gives no feed address nothing is asked; that is logged
// once.
//
// Main thread only. The delegate and the user driver are not owned and must
// outlive the updater; destroying the updater stops its request and download.
class Updater final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Updater)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)

public:
    enum class CheckKind { background, userInitiated };
    Q_ENUM(CheckKind)
    // What a user-initiated check shows besides an offer.
    enum class Reporting {
        everyOutcome, // also "up to date" and failures
        updatesOnly, // an offer only, like a background check
    };
    enum class Outcome { updateFound, noUpdate, failed, noFeed };
    Q_ENUM(Outcome)

    Updater(UpdaterDelegate* delegate, UpdaterUserDriver* userDriver, QObject* parent = nullptr);
    ~Updater() override;

    // Lets checks run. Requests made before are dropped. Later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }

    // The updater's own setting (UpdaterKeys), read and written at each call.
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);

    // Requests a check that shows only an offer. The check itself begins on a
    // later turn of the event loop.
    void checkForUpdatesInBackground();
    // Requests a check on the user's behalf; see Reporting.
    void checkForUpdates(Reporting reporting = Reporting::everyOutcome);

    // False while an offer is open or a download runs.
    bool canCheckForUpdates() const { return m_phase == Phase::idle || m_phase == Phase::checking; }
    bool isDownloading() const { return m_phase == Phase::downloading; }
    // The fraction of the running download received, 0 to 1; 0 when none runs.
    double downloadProgress() const { return m_downloadProgress; }

signals:
    // A request was accepted (perhaps joining a pending check).
    void checkRequested(Updater::CheckKind kind);
    void checkFinished(Updater::Outcome outcome);
    void downloadFinished(const Url& file);
    void downloadFailed(const QString& message);
    void canCheckForUpdatesChanged(bool value);
    void isDownloadingChanged(bool value);
    void downloadProgressChanged(double value);

private:
    enum class Phase { idle, checking, offering, downloading };

    void request(CheckKind kind, bool reportsEveryOutcome);
    void runCheck();
    void onFeedRead(const QList<AppcastItem>& items, const std::exception_ptr& error);
    void onOfferAnswered(const AppcastItem& item, bool download);
    void startDownload(const AppcastItem& item);
    void onDownloadEnded(const AppcastItem& item, const std::optional<Url>& file, const std::exception_ptr& error);
    void endCheck(Outcome outcome);
    void setPhase(Phase phase);
    void setDownloadProgress(double value);

    UpdaterDelegate* const m_delegate;
    UpdaterUserDriver* const m_userDriver;
    bool m_started = false;
    Phase m_phase = Phase::idle;
    // Of the pending or running check.
    QList<CheckKind> m_requestedBy;
    bool m_reportsEveryOutcome = false;
    bool m_noFeedLogged = false;
    std::shared_ptr<HttpDataTask> m_feedRequest;
    double m_downloadProgress = 0;
};
