// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

// A D-Bus daemon of the session kind that belongs to one test: started in
// the constructor with its socket in the given folder, stopped in the
// destructor. address() is empty when the daemon could not be started
// (dbus-daemon is missing); tests then skip.
class PrivateSessionBus final
{
public:
    explicit PrivateSessionBus(const QString& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
