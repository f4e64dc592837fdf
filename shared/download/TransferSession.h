// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include "download/TransferRequest.h"

class QNetworkAccessManager;
class TransferTask;

// The URL-loading session: one network access manager and the tasks made with
// it. Used on the thread that created it; the tasks it makes are its children
// and are not started.
class TransferSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferSession)

public:
    explicit TransferSession(QObject* parent = nullptr);
    ~TransferSession() override;

    // A task that hands back the head of the answer only (HEAD probes).
    TransferTask* dataTask(const TransferRequest& request);
    // A task that streams the body into a temporary file in temporaryFolder.
    TransferTask* downloadTask(const TransferRequest& request, const QString& temporaryFolder);

private:
    QNetworkAccessManager* m_manager;
};
