// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a transfer ended without a usable HTTP answer.
struct TransferError {
    enum class Kind {
        cancelled, // the task was cancelled on request
        timedOut, // no data moved for longer than the task's time-out
        failed, // any other transport failure (refused, reset, cut short, unwritable file...)
    };

    Kind kind = Kind::failed;
    // What went wrong, for people.
    QString message;
};
