// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the download and install of one model ended. A plain value: the install
// worker hands it to the main thread.
struct ModelDownloadEnd {
    enum class Kind {
        // The archive was unpacked and every compiled folder of the model is
        // in place.
        installed,
        // The transfer was cancelled on request.
        cancelled,
        // The transfer, the unpacking or the removal of the archive failed.
        failed,
        // The archive was unpacked, but a compiled folder of the model is
        // missing (a compilation failed).
        notInstalled,
    };

    Kind kind = Kind::installed;
    // The text users see for failed and notInstalled.
    QString message;
};
