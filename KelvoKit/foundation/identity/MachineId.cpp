// SPDX-License-Identifier: GPL-3.0-or-later
#include "MachineId.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>

namespace MachineId
{

// Derives a stable, UUID-shaped text from the machine id. hardwareUuid tries the two files in
// order and hands the first id that is not empty to appSpecificUuid, which hashes and formats it.
QString appSpecificUuid(const QByteArray& machineId)
{
    const QByteArray id = machineId.trimmed();
    if (id.isEmpty())
        return QStringLiteral("Nil");
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArrayLiteral("com.tavelin.pixeno.hardware-uuid"), id, QCryptographicHash::Sha256);
    // The first 16 of the 32 hash bytes give 32 hex digits, cut 8-4-4-4-12 at offsets 0, 8, 12, 16
    // and 20. Changing the message, key or cut changes the identifier of every machine.
    const QString hex = QString::fromLatin1(mac.left(16).toHex().toUpper());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-')
        + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

QString hardwareUuid()
{
    for (const char* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.readAll().trimmed();
            // A readable but empty file does not end the search; the next path is tried.
            if (!id.isEmpty())
                return appSpecificUuid(id);
        }
    }
    return QStringLiteral("Nil");
}

} // namespace MachineId
