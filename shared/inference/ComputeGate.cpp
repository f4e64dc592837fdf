// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComputeGate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <sched.h>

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

// The processors the process may run on: its affinity mask (taskset, a
// cgroup cpuset, a container's CPU list), not every processor of the machine.
int affinityCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The whole processors a cgroup v2 quota ("cpu.max" of the process's own
// group, e.g. `docker run --cpus 2`) grants, rounded up; 0 when unlimited or
// unknown.
int quotaCores()
{
    std::ifstream membership("/proc/self/cgroup");
    std::string line;
    std::string group;
    while (std::getline(membership, line)) {
        if (line.rfind("0::", 0) == 0) {
            group = line.substr(3);
            break;
        }
    }
    if (group.empty())
        return 0;
    std::ifstream limit("/sys/fs/cgroup" + group + "/cpu.max");
    std::string quota;
    long long period = 0;
    if (!(limit >> quota >> period) || quota == "max" || period <= 0)
        return 0;
    const long long microseconds = std::atoll(quota.c_str());
    if (microseconds <= 0)
        return 0;
    return static_cast<int>(std::ceil(static_cast<double>(microseconds) / static_cast<double>(period)));
}

int defaultCores()
{
    int cores = ComputeGate::availableCores();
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

int availableCores()
{
    int cores = affinityCores();
    if (const int quota = quotaCores(); quota > 0)
        cores = std::min(cores, quota);
    return std::max(1, cores);
}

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
