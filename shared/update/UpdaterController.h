// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QObject>

#include "update/Updater.h"

class StandardUserDriver;
class UpdaterDelegate;

// The standard updater controller: an Updater with the standard user
// interface (StandardUserDriver), for a program's whole life. Main thread.
class UpdaterController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdaterController)

public:
    // startingUpdater: start the updater at once; otherwise startUpdater()
    // does. The delegate is not owned and must outlive the controller.
    UpdaterController(bool startingUpdater, UpdaterDelegate* updaterDelegate, QObject* parent = nullptr);
    ~UpdaterController() override;

    Updater& updater() { return *m_updater; }
    const Updater& updater() const { return *m_updater; }

    void startUpdater();
    // The "check for updates" command: a user-initiated check, which by
    // default also shows "up to date" and failures.
    void checkForUpdates(Updater::Reporting reporting = Updater::Reporting::everyOutcome);

private:
    // Declared first: destroyed after the updater that uses it.
    std::unique_ptr<StandardUserDriver> m_userDriver;
    std::unique_ptr<Updater> m_updater;
};
