// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "foundation/url/Url.h"

// One release of an update feed that can be downloaded: a plain value.
struct AppcastItem {
    QString title;
    // The version users see, compared with the running program's version.
    QString version;
    // Plain text, possibly several lines; empty when the feed gives none.
    QString releaseNotes;
    // The file to download: always an http or https address.
    Url enclosureURL;
    // The file's exact size in bytes, always positive.
    qint64 contentLength = 0;
    // The file's SHA-256 digest as 64 lower-case hex digits, when the feed
    // gives one.
    std::optional<QString> sha256;
};
