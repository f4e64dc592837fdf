// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A stable identifier of this machine for this application. The raw machine
// id is never handed out: the result is an HMAC-SHA256 of an application key
// under the machine id, shaped as an upper-case UUID text.
namespace MachineId
{

// The identifier for the machine id text (the content of /etc/machine-id);
// "Nil" when it is empty.
QString appSpecificUuid(const QByteArray& machineId);

// The identifier read from the first readable file of /etc/machine-id and
// /var/lib/dbus/machine-id; "Nil" when neither gives an id.
QString hardwareUuid();

} // namespace MachineId
