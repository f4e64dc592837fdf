// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComputeGate.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{

// Shares are counted in units of the whole: divisible by every part count
// up to 16.
constexpr long wholeUnits = 720720;
constexpr int maxParts = 16;

std::atomic<int> g_cores { 0 };
thread_local int t_parts = 1;

struct Gate {
    std::mutex lock;
    std::condition_variable freed;
    long freeUnits = wholeUnits;
};

Gate& gate()
{
    static Gate instance;
    return instance;
}

int defaultCores()
{
    int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (const char* variable = std::getenv("OMP_NUM_THREADS")) {
        const int capped = std::atoi(variable);
        if (capped > 0)
            cores = std::min(cores, capped);
    }
    return cores;
}

} // namespace

namespace ComputeGate
{

int cores()
{
    const int set = g_cores.load();
    if (set > 0)
        return set;
    static const int fallback = defaultCores();
    return fallback;
}

void setCores(int cores) { g_cores.store(std::max(0, cores)); }

int threads() { return std::max(1, cores() / t_parts); }

Share::Share(int parts)
    : m_previous(t_parts)
{
    t_parts = std::clamp(parts, 1, maxParts);
}

Share::~Share() { t_parts = m_previous; }

Ticket::~Ticket()
{
    Gate& shared = gate();
    {
        const std::lock_guard<std::mutex> held(shared.lock);
        shared.freeUnits += m_units;
    }
    shared.freed.notify_all();
}

Ticket enter()
{
    const long units = wholeUnits / t_parts;
    Gate& shared = gate();
    std::unique_lock<std::mutex> held(shared.lock);
    shared.freed.wait(held, [&] { return shared.freeUnits >= units; });
    shared.freeUnits -= units;
    return Ticket(units);
}

} // namespace ComputeGate
