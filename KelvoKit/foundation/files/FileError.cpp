// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"

#include <QFileInfo>

// Builds the file errors whose text users read: what() holds the message as UTF-8, and the
// factories compose the sentence from an action, a path and a reason.
FileError::FileError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

FileError FileError::noSuchItem(const QString& path)
{
    return FileError(QStringLiteral("The file “") + QFileInfo(path).fileName() + QStringLiteral("” doesn’t exist."));
}

FileError FileError::failed(const QString& action, const QString& path, const QString& reason)
{
    // Action "open", path "/a" and reason "denied" give: Could not open “/a”: denied. An empty
    // reason leaves out the colon.
    QString text = QStringLiteral("Could not ") + action + QStringLiteral(" “") + path + QStringLiteral("”");
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return FileError(text + QLatin1Char('.'));
}

FileError FileError::failed(const QString& action, const QString& path, const std::error_code& code)
{
    return failed(action, path, QString::fromStdString(code.message()));
}
