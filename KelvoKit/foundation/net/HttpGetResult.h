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
    // The transport failure was a time-out: no data for too long, or the
    // request's deadline passed.
    bool timedOut = false;
    // The transport failure was an answer larger than the request allowed.
    bool tooLarge = false;
    int statusCode = 0;
    QByteArray body;

    // The server answered with a 2xx status.
    bool isSuccess() const { return !transportError && statusCode >= 200 && statusCode < 300; }
};
