// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/AppcastError.h"

#include <QCoreApplication>

// Builds the errors of an update check, pairing a kind that code can branch on with the translated
// sentence users read. The constructor is private, so callers go through the named factories. The
// message is stored as UTF-8 in the base class, which is what what() hands back.
AppcastError::AppcastError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
{
}

AppcastError AppcastError::noFeed()
{
    return { Kind::noFeed,
        QCoreApplication::translate(
            "AppcastError", "Checking for updates is not set up: no update address is configured.") };
}

AppcastError AppcastError::unreachable(const QString& cause)
{
    // The cause is filled in after translation, so the lookup uses the constant text with its %1.
    return { Kind::unreachable,
        QCoreApplication::translate(
            "AppcastError", "Could not check for updates: the update server cannot be reached (%1).")
            .arg(cause) };
}

AppcastError AppcastError::status(int statusCode)
{
    return { Kind::status,
        QCoreApplication::translate(
            "AppcastError", "Could not check for updates: the update server answered with HTTP status %1.")
            .arg(statusCode) };
}

AppcastError AppcastError::malformed(const QString& cause)
{
    // A feed over the size limit is reported this way too, not just one that fails to parse.
    return { Kind::malformed,
        QCoreApplication::translate(
            "AppcastError", "Could not check for updates: the update information is unreadable (%1).")
            .arg(cause) };
}
