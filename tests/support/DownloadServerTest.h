// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <memory>
#include <string>

#include <QList>
#include <QString>
#include <QStringList>

#include "download/Downloader.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

// Download tests: a sandbox and an HTTP server on 127.0.0.1 that answers every
// request with m_answer.
class DownloadServerTest : public SandboxTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The address of path ("/a.zip") on the server.
    Url serverUrl(const QString& path) const;
    QList<HttpRequest> requests() const;
    // The names in a sandbox folder, hidden ones included.
    QStringList entries(const QString& relative) const;

    // Waits up to timeoutMs for the end of the downloader's run and names it
    // (see endKind); "no end" when it does not come. error receives the end.
    std::string runToEnd(Downloader& downloader, std::exception_ptr* error = nullptr, int timeoutMs = 5000);

    LocalHttpServer::Handler m_answer = [](const HttpRequest&) { return HttpResponse {}; };

private:
    std::unique_ptr<LocalHttpServer> m_server;
};

// "success", "cancelled", "timeout", "network", "response", "io" or "other".
std::string endKind(const std::exception_ptr& error);
