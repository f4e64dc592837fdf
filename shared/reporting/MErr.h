// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>

#include <QString>

// Logs, reports and optionally shows an error.
class MErr final
{
public:
    MErr() = delete;

    // Logs the error's description at error level; reports it to the
    // error-reporting service, as "<description> <extra>" when extra is given;
    // when showAlert is set, an alert with an empty title and the description
    // is shown from the main queue after the call has returned. Any thread.
    static void report(
        const std::exception& err, const std::optional<QString>& extra = std::nullopt, bool showAlert = false);
};
