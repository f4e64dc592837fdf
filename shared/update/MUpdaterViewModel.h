// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QObject>

class UpdaterController;

// The program's update check: owns the standard updater controller for the
// whole process, with MUpdaterViewModelHelper as the updater's delegate.
// Made on first use, which asks for a background check when the updater's
// automatic checks are on; each program's start-up then calls
// checkUpdateOnStart(). The about page starts a check with
// updaterController().checkForUpdates().
//
// The properties mirror the updater's, for views that show the update's
// progress or disable their button. Main thread only.
class MUpdaterViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MUpdaterViewModel)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)

public:
    // Made on first use and never deleted.
    static MUpdaterViewModel& shared();

    UpdaterController& updaterController() { return *m_updaterController; }

    // Logs the set-up, then, when automatic checks are on, asks for a check
    // that shows only an offer (never "up to date" or a failure at start-up).
    void checkUpdateOnStart();

    bool canCheckForUpdates() const;
    bool isDownloading() const;
    double downloadProgress() const;

signals:
    void canCheckForUpdatesChanged(bool value);
    void isDownloadingChanged(bool value);
    void downloadProgressChanged(double value);

private:
    MUpdaterViewModel();
    ~MUpdaterViewModel() override;

    std::unique_ptr<UpdaterController> m_updaterController;
};
