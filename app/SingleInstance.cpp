// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"

namespace
{

// How long a relaunch waits for the program it replaces.
constexpr auto replacedWait = std::chrono::seconds(10);
// The running program's answer to a message it took.
const QByteArray answerOk = "ok\n";

// Signal 0 delivers nothing and only tests that the process exists. EPERM means it exists but may
// not be signalled, so it counts as alive. Zero and negative numbers are ruled out first, because
// kill() takes them as process groups.
bool isAlive(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// A folder only this user can enter: owned by the effective user, no access
// for the group or others.
bool isPrivateFolder(const QString& folder)
{
    struct stat info {
    };
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // The mask covers all six group and other bits: mode 0700 passes, 0750 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Gives 1500 ms as "1.5" and 2000 ms as "2".
QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(static_cast<double>(duration.count()) / 1000.0);
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

// The result is an absolute path, which QLocalServer uses as it stands. An empty result makes
// claim() return running without listening.
QString SingleInstance::defaultServerName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isPrivateFolder(folder)) {
        DiagnosticPrint::line(QStringLiteral("No runtime folder of this user's alone (") + folder
            + QStringLiteral("): no single instance"));
        return {};
    }
    return QDir::cleanPath(folder) + QLatin1Char('/') + KelvoApp::bundleID() + QStringLiteral(".instance");
}

std::optional<qint64> SingleInstance::replacedProcess()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable(DesktopOpener::replacedProcessVariable).toLongLong(&ok);
    // An unset variable or one that is not a number leaves ok false; zero and negative numbers are
    // refused as well.
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

// The kernel supplies these credentials for the connected socket, so they do not depend on
// anything the peer sends.
std::optional<uid_t> SingleInstance::peerUidOf(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0
        || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

// Decides whether this start becomes the running program or passes its paths on. Handing over is
// tried first and doubles as the test for a listener; only when nobody listens is the socket file
// removed and a server made. With any other order a live program could lose its socket.
SingleInstance::Claim SingleInstance::claim(const QStringList& paths, std::optional<qint64> replacedPid)
{
    m_failure.clear();
    if (m_serverName.isEmpty())
        return Claim::running;
    if (replacedPid) {
        const auto until = std::chrono::steady_clock::now() + replacedWait;
        // Blocks the calling thread, looking every 20 ms. When the ten seconds are over the claim
        // goes on even if the old process is still there.
        while (isAlive(*replacedPid) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    switch (handOver(paths)) {
    case HandOver::done:
        return Claim::handedOver;
    case HandOver::failed:
        return Claim::failed;
    case HandOver::nobodyListens:
        break;
    }
    // Nobody listens: a socket file left by a program that died goes.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    // Limits the socket to this user and must be set before listen(), which applies it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        delete m_server;
        m_server = nullptr;
        // Another start won the race: hand the files to it.
        if (handOver(paths) == HandOver::done)
            return Claim::handedOver;
        // handOver() sets a reason whenever it returns failed; it is still empty only when nobody
        // was listening.
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("Could not listen on ") + m_serverName;
        return Claim::failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return Claim::running;
}

// Sends the paths as one line and waits for the answer, blocking throughout. Compact JSON escapes
// line breaks inside strings, so the closing '\n' is the only one in the message and marks its
// end.
SingleInstance::HandOver SingleInstance::handOver(const QStringList& paths)
{
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact) + '\n';
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(static_cast<int>(m_bounds.connectTimeout.count()))) {
        // Taken over only when nothing listens: no socket, or one refusing.
        if (socket.error() == QLocalSocket::ServerNotFoundError
            || socket.error() == QLocalSocket::ConnectionRefusedError)
            return HandOver::nobodyListens;
        m_failure = QStringLiteral("The running program at ") + m_serverName
            + QStringLiteral(" does not accept the connection: ") + socket.errorString();
        return HandOver::failed;
    }
    // Checked before anything is written, so the paths do not reach another user's program.
    if (!isSameUser(socket)) {
        m_failure = QStringLiteral("The program listening at ") + m_serverName
            + QStringLiteral(" runs as another user: nothing was sent to it");
        return HandOver::failed;
    }
    // The line's end is not counted, which matches the limit the receiving side applies in
    // onReadyRead().
    if (message.size() - 1 > m_bounds.maxMessageSize) {
        m_failure = QStringLiteral("Too many files to hand over at once (%1 bytes)").arg(message.size());
        return HandOver::failed;
    }
    // One deadline spans both the writing and the wait for the answer, so partial progress does
    // not extend it.
    const QDeadlineTimer deadline(m_bounds.answerDeadline);
    const QString stalled = QStringLiteral("The running program did not answer within ")
        + seconds(m_bounds.answerDeadline) + QStringLiteral(" s (is it stopped?); this start ends without a window");
    socket.write(message);
    // One wait may write only part of the message, hence the loop.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            m_failure = deadline.hasExpired() ? stalled : socket.errorString();
            return HandOver::failed;
        }
    }
    // The running program answers once it has the list.
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < answerOk.size()) {
        // Bytes already received are used first, since waiting would look for new ones.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            m_failure = deadline.hasExpired()
                ? stalled
                : QStringLiteral("The running program closed the connection without taking the files");
            return HandOver::failed;
        }
        answer += socket.read(answerOk.size() - answer.size());
    }
    // At most three bytes are read, the length of the expected answer; "no\n", for instance, ends
    // the loop but fails here.
    if (answer != answerOk) {
        m_failure = QStringLiteral("The running program gave an unknown answer");
        return HandOver::failed;
    }
    return HandOver::done;
}

bool SingleInstance::isSameUser(const QLocalSocket& socket)
{
    const std::optional<uid_t> uid = peerUidOf(socket.socketDescriptor());
    // A peer whose user cannot be found out counts as a different one.
    return uid && *uid == ::geteuid();
}

void SingleInstance::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(*socket)) {
            DiagnosticPrint::line(QStringLiteral("A start of another user was turned away"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A message can arrive in pieces; the buffer is shared with the handler and lives as long
        // as that connection needs it.
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] { onReadyRead(socket, *message); });
        // Bytes that came before the handler was connected may bring no further signal, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket, *message);
    }
}

// Collects one line, then answers and reports it. The room is the limit plus one byte for the
// line's end: with a limit of 10, ten bytes and '\n' fit, while an eleventh byte that is not '\n'
// makes the size 11 and the message is refused.
void SingleInstance::onReadyRead(QLocalSocket* socket, QByteArray& message)
{
    // Only what arrived since the last read is searched for the line's end.
    const qint64 room = m_bounds.maxMessageSize + 1 - message.size();
    const QByteArray chunk = socket->read(std::min(socket->bytesAvailable(), room));
    const qsizetype end = chunk.indexOf('\n');
    if (end < 0) {
        message += chunk;
        if (message.size() > m_bounds.maxMessageSize) {
            DiagnosticPrint::line(
                QStringLiteral("A message longer than %1 bytes was refused").arg(m_bounds.maxMessageSize));
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            message.clear();
            socket->abort();
        }
        return;
    }
    message += chunk.left(end);
    // One message per connection: whatever follows it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // Text that is not a JSON array gives an empty array, and entries other than strings are
    // skipped, so the signal can carry an empty list.
    const QJsonArray array = QJsonDocument::fromJson(message).array();
    message.clear();
    QStringList paths;
    for (const QJsonValue value : array) {
        if (value.isString())
            paths << value.toString();
    }
    // Answered and flushed before the signal, so the waiting start is not held up by what the
    // receivers do with the files.
    socket->write(answerOk);
    socket->flush();
    emit filesReceived(paths);
}
