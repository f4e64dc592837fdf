// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One main program per user: the first start listens on a local socket in
// the user's private runtime folder; a later start hands the files it was
// given to that one and ends. A start that replaces a program that is ending
// (a relaunch) waits until that program is gone.
//
// Only a program of the same user is spoken to: each side reads the other's
// user id from the connection before a path is sent or read. A program that
// is stalled keeps its socket: a later start waits a while for its answer,
// then gives up; only a socket nobody listens on is taken over.
//
// Main thread.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Claim {
        running, // this start is the program (perhaps without a socket)
        handedOver, // the running program has the paths: this start ends
        failed, // a program listens but could not be given the paths; failure() says why
    };
    struct Bounds {
        // For the connection to be accepted.
        std::chrono::milliseconds connectTimeout { 2000 };
        // For the running program's answer, from the connection on: 20 s.
        std::chrono::milliseconds answerDeadline { 20000 };
        // The longest message the server reads: 8 MiB (tens of thousands of
        // paths); a longer one is refused and its connection closed.
        qint64 maxMessageSize = 8LL * 1024 * 1024;
    };

    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/<program id>.instance", the runtime folder being the
    // user's own (QStandardPaths' runtime location: $XDG_RUNTIME_DIR, or a
    // folder of the user's in the temporary folder). Empty when that folder
    // is not the user's alone (owned by the user, no access for others).
    static QString defaultServerName();
    // The process a relaunch replaces (DesktopOpener::launchNewInstance());
    // none when this start is no relaunch.
    static std::optional<qint64> replacedProcess();
    // The user id of the process at the other end of a connected socket, as
    // the kernel records it (SO_PEERCRED); none when it cannot be told.
    static std::optional<uid_t> peerUidOf(qintptr descriptor);

    // Becomes the running program, or hands paths (absolute file paths,
    // possibly none) to the running one. A socket nobody listens on (left by
    // a program that died) is taken over. When replacedPid names a live
    // process, waits (at most a few seconds) until it has ended first. With
    // no server name the start runs on its own.
    Claim claim(const QStringList& paths, std::optional<qint64> replacedPid = std::nullopt);
    // Why the last claim failed; empty otherwise.
    const QString& failure() const { return m_failure; }

    const QString& serverName() const { return m_serverName; }
    void setBounds(const Bounds& bounds) { m_bounds = bounds; }

signals:
    // A later start handed over these paths (possibly none).
    void filesReceived(const QStringList& paths);

private:
    // How a hand-over ended.
    enum class HandOver { done, nobodyListens, failed };

    HandOver handOver(const QStringList& paths);
    static bool isSameUser(const QLocalSocket& socket);
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket, QByteArray& message);

    const QString m_serverName;
    QLocalServer* m_server = nullptr;
    Bounds m_bounds;
    QString m_failure;
};
