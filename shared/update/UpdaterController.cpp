// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdaterController.h"

#include "update/StandardUserDriver.h"

// Joins an Updater to the StandardUserDriver it shows itself through and forwards commands to it;
// check requests have no effect until the updater is started.
UpdaterController::UpdaterController(bool startingUpdater, UpdaterDelegate* updaterDelegate, QObject* parent)
    : QObject(parent)
    , m_userDriver(std::make_unique<StandardUserDriver>())
    , m_updater(std::make_unique<Updater>(updaterDelegate, m_userDriver.get()))
{
    if (startingUpdater)
        startUpdater();
}

// Defined here because unique_ptr needs the complete StandardUserDriver to delete it.
UpdaterController::~UpdaterController() = default;

void UpdaterController::startUpdater() { m_updater->start(); }

void UpdaterController::checkForUpdates(Updater::Reporting reporting) { m_updater->checkForUpdates(reporting); }
