// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace
{

// Runs a dbus-daemon of its own as a child process for as long as the object lives. The
// constructor starts it and reads the address it prints; if a step fails, the address stays empty.
// The destructor asks it to end and kills it if it doesn't.
constexpr int startTimeoutMs = 10000;

} // namespace

PrivateSessionBus::PrivateSessionBus(const QString& folder)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    m_daemon.setProgram(daemon);
    // Without forking, the daemon stays the process that m_daemon controls. Its address goes to
    // descriptor 1, the standard output read below.
    m_daemon.setArguments({ QStringLiteral("--session"),
        QStringLiteral("--nofork"),
        QStringLiteral("--nopidfile"),
        QStringLiteral("--print-address=1"),
        QStringLiteral("--address=unix:dir=") + folder });
    m_daemon.start();
    if (!m_daemon.waitForStarted(startTimeoutMs))
        return;
    // The daemon prints its address once its socket is listening.
    const QDeadlineTimer deadline(startTimeoutMs);
    // Also stops when the daemon exits early, rather than waiting out the deadline.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running && !deadline.hasExpired())
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(startTimeoutMs)) {
        m_daemon.kill();
        m_daemon.waitForFinished(startTimeoutMs);
    }
}
