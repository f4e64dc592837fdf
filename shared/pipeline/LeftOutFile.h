// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/url/Url.h"

// A file of a Quick Action request that gave no row, and why: it is not
// there, it cannot be read, or what it holds is no image.
struct LeftOutFile {
    enum class Reason {
        missing,
        unreadable,
        notAnImage,
    };

    Url file;
    Reason reason = Reason::notAnImage;

    // Why the file gave no image, found by looking at it now. Any thread.
    static Reason examine(const Url& file);
    // The reason as the log says it (English).
    static QString logText(Reason reason);
    // The reason in the interface language.
    static QString localizedText(Reason reason);

    bool operator==(const LeftOutFile&) const = default;
};
