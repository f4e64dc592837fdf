// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct HttpResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Never answer (for time-outs).
    bool hang = false;
    // Send the body in pieces of this size, one per event-loop turn while the
    // socket has little left to write (0: at once).
    qsizetype chunkSize = 0;
    // With chunkSize: wait this long between pieces (0: every turn), for a
    // transfer that takes a while.
    int chunkIntervalMs = 0;
    // Announce this length instead of the body's own (-1: the body's).
    qint64 contentLength = -1;
    // Send no Content-Length at all: the body ends when the connection closes.
    bool announceLength = true;
};

// An HTTP/1.1 server on 127.0.0.1 for tests, served from the thread that made
// it (normally the main thread, driven by waitUntil). Each connection gets one
// answer from the handler and is then closed.
class LocalHttpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalHttpServer)

public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer() override;

    // Starts listening on a free port of 127.0.0.1 (or the given one).
    bool listen(quint16 port = 0);
    // Stops listening; open connections are dropped.
    void close();

    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QList<HttpRequest> requests() const { return m_requests; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const HttpRequest& request);

    Handler m_handler;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QList<HttpRequest> m_requests;
};
