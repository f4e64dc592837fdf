// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A usage event of the program. The numbers are the events' fixed codes.
class MTrackEvent final
{
public:
    enum Case {
        sessionStart = 1,
        quickActionStart = 2,
        taskFinished = 3,
        viewTavelinApps = 4,
        rateRequest = 6,
        updateSuccess = 7,
        updateFail = 8,
    };

    // The word that begins the names of the update events: the name of the
    // program's update checker.
    static constexpr const char* updateFrameworkName = "Appcast";

    // Implicit, so that a case reads as an event wherever one is taken.
    constexpr MTrackEvent(Case value)
        : m_case(value)
    {
    }

    constexpr Case value() const { return m_case; }
    // The name the event is sent under.
    QString name() const;

    friend constexpr bool operator==(MTrackEvent, MTrackEvent) = default;

private:
    Case m_case;
};
