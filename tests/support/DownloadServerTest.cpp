// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DownloadServerTest.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include "download/CancellationError.h"
#include "download/DownloadingError.h"

void DownloadServerTest::SetUp()
{
    SandboxTest::SetUp();
    m_server = std::make_unique<LocalHttpServer>([this](const HttpRequest& request) { return m_answer(request); });
    ASSERT_TRUE(m_server->listen());
}

void DownloadServerTest::TearDown()
{
    m_server.reset();
    SandboxTest::TearDown();
}

Url DownloadServerTest::serverUrl(const QString& path) const { return Url::fromString(m_server->baseUrl() + path); }

QList<HttpRequest> DownloadServerTest::requests() const { return m_server->requests(); }

QStringList DownloadServerTest::entries(const QString& relative) const
{
    return QDir(m_sandbox.path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

std::string DownloadServerTest::runToEnd(Downloader& downloader, std::exception_ptr* error, int timeoutMs)
{
    // An event loop of its own rather than polling, so long transfers run at full speed.
    std::optional<std::exception_ptr> ended;
    QEventLoop loop;
    QObject::connect(&downloader, &Downloader::finished, &loop, [&ended, &loop](const std::exception_ptr& end) {
        ended = end;
        loop.quit();
    });
    // A run that has ended already: the turns queued so far (its own start and
    // its finished signal among them) run first, then the stored end is read.
    if (downloader.result())
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!ended)
        ended = downloader.result();
    if (!ended)
        return "no end";
    if (error)
        *error = *ended;
    return endKind(*ended);
}

std::string endKind(const std::exception_ptr& error)
{
    if (!error)
        return "success";
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return "cancelled";
    } catch (const DownloadingError& failure) {
        switch (failure.kind()) {
        case DownloadingError::Kind::timeout:
            return "timeout";
        case DownloadingError::Kind::network:
            return "network";
        case DownloadingError::Kind::response:
            return "response";
        case DownloadingError::Kind::io:
            return "io";
        }
    } catch (...) {
    }
    return "other";
}
