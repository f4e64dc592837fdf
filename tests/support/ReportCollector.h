// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "support/LocalHttpServer.h"

// Starts the program's error-reporting client against a server on 127.0.0.1
// and collects the messages of the reports it receives. Make it after the
// sandbox is set up (the client spools into the program's container).
class ReportCollector final
{
public:
    ReportCollector();
    // Waits for the client's requests in flight to end, so none outlives the test.
    ~ReportCollector();

    // The messages received so far, in order of arrival.
    QStringList messages() const;
    // Waits until count reports have arrived; false after the time limit.
    bool waitFor(qsizetype count, int timeoutMs = 5000) const;

private:
    LocalHttpServer m_server;
};
