// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "catalogue/RModel.h"

class Downloader;

// The state behind the models page of the preferences window: the model
// catalogue and the operations of its buttons (download from the primary or
// the backup host, stop, delete).
//
// The preferences window makes a new manager each time it shows the page.
// The catalogue is read once, at construction, in ascending mOrder; its rows
// are values that follow every change the downloads of this process make
// (state, progress, error text), each announced with modelChanged() for the
// row's key, so the page shows live progress from memory. The downloads
// themselves belong to the process (ModelDownloads), not to a manager: one
// runs at a time, it goes on when the page is closed, and every manager sees
// it and can stop it.
//
// Main thread only.
class PrefModelConfViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefModelConfViewModel)

    Q_PROPERTY(QList<RModel> models READ models NOTIFY modelsChanged)

public:
    // Reads the catalogue and makes sure the models folder exists (without
    // its parent folders), logging "Models directory not exist, auto create
    // now" and then "Created success", or "Can't init models directory" when
    // it cannot be made; the manager works on either way.
    explicit PrefModelConfViewModel(QObject* parent = nullptr);
    ~PrefModelConfViewModel() override;

    QList<RModel> models() const { return m_models; }
    // The row of modelKey; none when the catalogue has no such model.
    std::optional<RModel> model(const QString& modelKey) const;

    // The running download's downloader, whichever manager started it; null
    // while none runs.
    Downloader* currentDownloader() const;
    // True from the start of a download to the end of its install.
    bool isBusy() const;

    // Starts the download of model from the primary host (backup false) or
    // the backup host and returns at once: the row becomes downloading with
    // progress 0, then follows the transfer, and ends downloaded once every
    // compiled folder is in place. A failed transfer, a damaged or refused
    // archive and a missing host address end notDownload with the error's
    // text, an error that leaves the model without its compiled folders ends
    // error with it; both show it in an error alert. Refused with an error
    // alert while a download runs. A row in any state may be downloaded.
    void downloadModel(const RModel& model, bool backup);
    // Marks model paused, keeping its progress, and stops its download when
    // it runs. Nothing else is shown or logged but "Model download task
    // cancelled" at the end of the transfer.
    void cancelDownload(const RModel& model);
    // Asks "Are you sure?" and then removes the model's files and marks it
    // not downloaded (progress 0); the model menu loses it. The model that
    // ships with the program is never deleted: an alert says so.
    void deleteModel(const RModel& model);

signals:
    // The row of modelKey changed.
    void modelChanged(const QString& modelKey);
    // Emitted with every modelChanged().
    void modelsChanged();

private:
    void onRecordChanged(const RModel& record);

    QList<RModel> m_models;
};
