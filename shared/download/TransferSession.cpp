// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/TransferSession.h"

#include <QNetworkAccessManager>

#include "download/TransferTask.h"

// Makes tasks that share one network access manager; the optional folder handed to the task's
// constructor decides whether the body is kept.
TransferSession::TransferSession(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // Only a default: TransferTask sets a redirect policy on its own requests, and that one takes
    // precedence.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TransferSession::~TransferSession()
{
    // Tasks go first: they stop their transfers while the manager still exists.
    const QList<TransferTask*> tasks = findChildren<TransferTask*>(Qt::FindDirectChildrenOnly);
    // A deleted child leaves its parent's list, so the QObject destructor does not delete it
    // again.
    qDeleteAll(tasks);
}

TransferTask* TransferSession::dataTask(const TransferRequest& request)
{
    return new TransferTask(m_manager, request, std::nullopt, this);
}

TransferTask* TransferSession::downloadTask(const TransferRequest& request, const QString& temporaryFolder)
{
    return new TransferTask(m_manager, request, temporaryFolder, this);
}
