// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include <QString>

// One stretch of long work the program declared, with its reason. The system
// needs no such declaration here (nothing throttles the process); the token
// only records the activity and whether it was ended.
class ProcessActivity final
{
public:
    // Every user-initiated option except the one that keeps the system from
    // idle sleep.
    static constexpr std::uint64_t userInitiatedAllowingIdleSystemSleep = 0xEFFFFF;

    ProcessActivity(std::uint64_t options, QString reason);

    std::uint64_t options() const { return m_options; }
    QString reason() const { return m_reason; }
    bool isEnded() const { return m_ended; }
    // Marks the activity ended; ending it again does nothing.
    void end();

private:
    std::uint64_t m_options = 0;
    QString m_reason;
    std::atomic<bool> m_ended = false;
};
