// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <thread>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/DesktopOpener.h"

namespace
{

constexpr int connectTimeoutMs = 1000;
constexpr int answerTimeoutMs = 3000;
// How long a relaunch waits for the program it replaces.
constexpr auto replacedWait = std::chrono::seconds(10);

bool isAlive(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::tempPath();
    return QDir::cleanPath(folder) + QLatin1Char('/') + KelvoApp::bundleID() + QStringLiteral(".instance");
}

std::optional<qint64> SingleInstance::replacedProcess()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable(DesktopOpener::replacedProcessVariable).toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

bool SingleInstance::claim(const QStringList& paths, std::optional<qint64> replacedPid)
{
    if (replacedPid) {
        const auto until = std::chrono::steady_clock::now() + replacedWait;
        while (isAlive(*replacedPid) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (handOver(paths))
        return false;
    // Nobody answers: a socket file left by a program that died goes.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Another start won the race: hand the files to it.
        if (handOver(paths))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::handOver(const QStringList& paths) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    // The running program answers once it has the list.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
            QStringList paths;
            const QJsonArray array = document.array();
            for (const QJsonValue value : array) {
                if (value.isString())
                    paths << value.toString();
            }
            socket->write("ok\n");
            socket->flush();
            emit filesReceived(paths);
        });
    }
}
