// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// How one HTTP GET ended: either the server's answer (status and body) or the
// reason no answer came.
struct HttpGetResult {
    // Why no answer came (refused, reset, time-out, cancelled...), for people;
    // none when the server answered.
    std::optional<QString> transportError;
    // The transport failure was the time-out.
    bool timedOut = false;
    int statusCode = 0;
    QByteArray body;

    // The server answered with a 2xx status.
    bool isSuccess() const { return !transportError && statusCode >= 200 && statusCode < 300; }
};
