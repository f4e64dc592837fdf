// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/MUpdaterViewModel.h"

#include "reporting/LogMan.h"
#include "update/MUpdaterViewModelHelper.h"
#include "update/UpdaterController.h"

// Connects the views to the updater: the constructor builds the controller with the shared
// delegate, and the property getters and change signals pass the updater's state straight through.
// No copy of that state is kept here, so a getter and the updater cannot disagree. The first call
// to shared() runs the constructor, and with it the background check when automatic checks are on.
MUpdaterViewModel& MUpdaterViewModel::shared()
{
    // Kept for the life of the process: never deleted, so no view outlives it.
    static MUpdaterViewModel* const instance = new MUpdaterViewModel();
    return *instance;
}

MUpdaterViewModel::MUpdaterViewModel()
{
    MUpdaterViewModelHelper& delegate = MUpdaterViewModelHelper::shared();
    m_updaterController = std::make_unique<UpdaterController>(true, &delegate);
    Updater& updater = m_updaterController->updater();
    if (updater.automaticallyChecksForUpdates())
        updater.checkForUpdatesInBackground();
    // Signal-to-signal connections: the updater's value is re-emitted unchanged, so views need to
    // know this object only.
    connect(&updater, &Updater::canCheckForUpdatesChanged, this, &MUpdaterViewModel::canCheckForUpdatesChanged);
    connect(&updater, &Updater::isDownloadingChanged, this, &MUpdaterViewModel::isDownloadingChanged);
    connect(&updater, &Updater::downloadProgressChanged, this, &MUpdaterViewModel::downloadProgressChanged);
}

// Defined here because unique_ptr needs the complete UpdaterController to delete it, and the
// header only declares that class.
MUpdaterViewModel::~MUpdaterViewModel() = default;

void MUpdaterViewModel::checkUpdateOnStart()
{
    LogMan::shared().info(QStringLiteral("setup updater"));
    // Read at the time of the call, so a setting changed since construction counts.
    if (!m_updaterController->updater().automaticallyChecksForUpdates()) {
        LogMan::shared().info(QStringLiteral("auto check update disabled"));
        return;
    }
    LogMan::shared().info(QStringLiteral("auto check update enabled, now start check"));
    // The start-up check reports like a background one: an offer only.
    m_updaterController->checkForUpdates(Updater::Reporting::updatesOnly);
}

bool MUpdaterViewModel::canCheckForUpdates() const { return m_updaterController->updater().canCheckForUpdates(); }

bool MUpdaterViewModel::isDownloading() const { return m_updaterController->updater().isDownloading(); }

double MUpdaterViewModel::downloadProgress() const { return m_updaterController->updater().downloadProgress(); }
