// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

// The test server answers real HTTP clients: whole and streamed bodies, HEAD.
TEST(LocalHttpServer, AnswersQtNetworkClients)
{
    // One handler serves every path: the body stays the same, and chunkSize alone tells
    // "/streamed" (4096) from the rest (0).
    LocalHttpServer server([](const HttpRequest& request) {
        HttpResponse response;
        response.body = QByteArray(100000, 'x');
        response.chunkSize = request.target == "/streamed" ? 4096 : 0;
        response.headers.append(std::pair<QByteArray, QByteArray>("Last-Modified", "Wed, 21 Oct 2026 07:28:00 GMT"));
        return response;
    });
    ASSERT_TRUE(server.listen());
    QNetworkAccessManager manager;
    for (const char* path : { "/whole", "/streamed" }) {
        SCOPED_TRACE(path);
        // Held by a pointer inside the loop, so each reply is deleted before the manager that made
        // it.
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(server.baseUrl() + QString::fromLatin1(path)))));
        ASSERT_TRUE(waitUntil([&reply] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        // 100000 is not a multiple of 4096 (24 * 4096 = 98304, 1696 left over), so a body cut to
        // whole chunks fails here.
        EXPECT_EQ(reply->readAll().size(), 100000);
    }
    std::unique_ptr<QNetworkReply> head(manager.head(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/x")))));
    ASSERT_TRUE(waitUntil([&head] { return head->isFinished(); }));
    // A HEAD reply carries no body, so the length can only come from the header.
    EXPECT_EQ(head->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 100000);
    // Two GETs and one HEAD; last() below needs a list that is not empty.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests().last().method, QByteArray("HEAD"));
}
