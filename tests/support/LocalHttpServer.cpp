// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LocalHttpServer.h"

#include <memory>
#include <optional>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{

// Serves canned HTTP answers from the event loop. onNewConnection takes over each socket, and
// onReadyRead gathers its bytes until parseRequest finds a whole request. That request is logged
// and passed to respond, which asks the handler for an answer and writes it at once or through a
// timer. The state of a connection lives in the properties "buffer" and "answered" of its socket,
// so it goes away with the socket.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses a complete request from buffer; none while more bytes are needed.
std::optional<HttpRequest> parseRequest(const QByteArray& buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on each line, which the trimmed() calls
    // remove.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    HttpRequest request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, so the request is complete at the blank line.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's own length: with headerEnd at 100 and a body of 5, at least 109
    // bytes must be there.
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    return request;
}

} // namespace

LocalHttpServer::LocalHttpServer(Handler handler)
    : m_handler(std::move(handler))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // Read back from the socket because port 0 lets the system choose.
    m_port = m_server->serverPort();
    return true;
}

void LocalHttpServer::close()
{
    m_server->close();
    const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
    // abort() emits disconnected, which only schedules the deletion, so the pointers in the list
    // stay valid through the loop.
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

quint16 LocalHttpServer::port() const { return m_port; }

QString LocalHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port); }

void LocalHttpServer::onNewConnection()
{
    // Several connections may be waiting by the time this runs, so it takes them until none is
    // left.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    // A request can arrive in several pieces; each call adds to what earlier ones stored.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (socket->property("answered").toBool())
        return;
    const auto request = parseRequest(buffer);
    if (!request)
        return;
    // Set before the handler runs, so bytes that come later never lead to a second answer, even
    // when the first one hangs.
    socket->setProperty("answered", true);
    m_requests << *request;
    respond(socket, *request);
}

void LocalHttpServer::respond(QTcpSocket* socket, const HttpRequest& request)
{
    const HttpResponse response = m_handler(request);
    // The socket stays open without a reply until the peer leaves or close() drops it.
    if (response.hang)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // Any value from 0 up replaces the real size: announcing 100 for a 10-byte body looks to the
    // client like a transfer cut short.
    const qint64 length = response.contentLength >= 0 ? response.contentLength : response.body.size();
    if (response.announceLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    const bool withBody = request.method != "HEAD";
    // A HEAD request gets the same headers, including the length of the body it doesn't receive.
    if (!withBody || response.chunkSize <= 0) {
        if (withBody)
            socket->write(response.body);
        // Closes only after the pending bytes have been written, unlike abort().
        socket->disconnectFromHost();
        return;
    }
    // Streams the body one piece per event-loop turn, or per interval.
    auto offset = std::make_shared<qsizetype>(0);
    // A child of the socket, so the stream ends with the connection. The lambda holds its own copy
    // of response, which outlives this call.
    auto timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, timer, offset, response] {
        // Waits while the peer is slower, so a large body never piles up here.
        if (socket->bytesToWrite() > 2 * response.chunkSize)
            return;
        // mid() stops at the end of the body: 10 bytes in chunks of 4 go out as 4, 4 and 2.
        socket->write(response.body.mid(*offset, response.chunkSize));
        *offset += response.chunkSize;
        // An empty body also ends here, on the first tick that finds the socket ready.
        if (*offset >= response.body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(response.chunkIntervalMs);
}
