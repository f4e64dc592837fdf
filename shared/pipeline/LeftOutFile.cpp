// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/LeftOutFile.h"

#include <QFile>
#include <QFileInfo>

#include "settings/AppText.h"

LeftOutFile::Reason LeftOutFile::examine(const Url& file)
{
    const QFileInfo info(file.path());
    if (!info.exists())
        return Reason::missing;
    // Opened rather than asked about its mode bits: access lists and root
    // decide too. Only regular files reach here, so opening cannot block.
    QFile opened(file.path());
    if (!opened.open(QIODevice::ReadOnly))
        return Reason::unreadable;
    return Reason::notAnImage;
}

QString LeftOutFile::logText(Reason reason)
{
    switch (reason) {
    case Reason::missing:
        return QStringLiteral("missing, no such file");
    case Reason::unreadable:
        return QStringLiteral("unreadable, the file cannot be opened");
    case Reason::notAnImage:
        break;
    }
    return QStringLiteral("not an image, no representation of type public.image");
}

QString LeftOutFile::localizedText(Reason reason)
{
    switch (reason) {
    case Reason::missing:
        return AppText::textFileIsMissing();
    case Reason::unreadable:
        return AppText::textFileIsUnreadable();
    case Reason::notAnImage:
        break;
    }
    return AppText::textFileIsNotAnImage();
}
