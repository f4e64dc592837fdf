// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Interface state the library shares across a program. Not observable:
// changing a field notifies nobody. Main thread (the one instance is made
// safely on first use from any thread).
class KelvoState final
{
public:
    // The one instance, made on first use and kept for the life of the process.
    static KelvoState& shared();

    KelvoState(const KelvoState&) = delete;
    KelvoState& operator=(const KelvoState&) = delete;

    // True until someone sets it.
    bool swipeEnabled() const { return m_swipeEnabled; }
    void setSwipeEnabled(bool enabled) { m_swipeEnabled = enabled; }

private:
    KelvoState() = default;

    bool m_swipeEnabled = true;
};
