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
        // The transfer or the install was stopped on request; nothing of
        // the install was placed.
        cancelled,
        // The transfer or the unpacking failed, the archive was refused or
        // holds none of the model's files, or placing failed.
        failed,
        // The archive was unpacked, but a file of the model is missing from
        // it or does not compile; nothing was placed.
        notInstalled,
    };

    Kind kind = Kind::installed;
    // The text users see for failed and notInstalled.
    QString message;
};
