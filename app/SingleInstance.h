// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// One main program per user: the first start listens on a local socket named
// after the user's runtime folder and the program's id; a later start hands
// the files it was given to that one and ends. A start that replaces a
// program that is ending (a relaunch) waits until that program is gone.
//
// Main thread.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/<program id>.instance"; the runtime folder is
    // $XDG_RUNTIME_DIR, else the temporary folder.
    static QString defaultServerName();
    // The process a relaunch replaces (DesktopOpener::launchNewInstance());
    // none when this start is no relaunch.
    static std::optional<qint64> replacedProcess();

    // Becomes the running program and returns true, or hands paths (absolute
    // file paths, possibly none) to the running one and returns false. A
    // socket left behind by a program that died is taken over. When
    // replacedPid names a live process, waits (at most a few seconds) until
    // it has ended first.
    bool claim(const QStringList& paths, std::optional<qint64> replacedPid = std::nullopt);

    const QString& serverName() const { return m_serverName; }

signals:
    // A later start handed over these paths (possibly none).
    void filesReceived(const QStringList& paths);

private:
    bool handOver(const QStringList& paths) const;
    void onNewConnection();

    const QString m_serverName;
    QLocalServer* m_server = nullptr;
};
