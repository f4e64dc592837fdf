// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process's cores, shared out between model runs. Each engine run spreads
// over the cores it is given (oneDNN on OpenMP threads, OpenCV DNN on TBB's);
// two runs that each take every core would only fight over them, so every
// run holds a ticket for its share for as long as it runs.
//
// A run takes all the cores unless the thread it runs on holds a Share: the
// tile workers of one image each hold Share(workers), so two of them run at
// once, each on half the cores. A run of any other thread waits until the
// cores are free.
namespace ComputeGate
{

// The cores model runs may use: availableCores(), fewer when the
// environment's OMP_NUM_THREADS says so (it caps OpenMP's teams too), or
// what setCores() set. Read once per process.
int cores();
// The processors this process may run on now: the calling thread's affinity
// mask (taskset, a cgroup cpuset), capped by a cgroup CPU quota.
int availableCores();
// Sets the cores for the rest of the process (benchmarks); 0 goes back to the
// default. Call it before any run starts.
void setCores(int cores);

// The threads a run on the calling thread may use: cores() divided by the
// thread's share, at least one.
int threads();

// While alive, runs on the constructing thread take one of `parts` equal
// shares of the cores. Made and destroyed on the same thread; shares do not
// nest (the newest counts).
class Share final
{
public:
    explicit Share(int parts);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

private:
    int m_previous = 1;
};

// The calling thread's share of the cores, held until the ticket goes.
class Ticket final
{
public:
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket();

private:
    friend Ticket enter();
    explicit Ticket(long units)
        : m_units(units)
    {
    }
    long m_units = 0;
};

// Blocks until the calling thread's share of the cores is free.
Ticket enter();

} // namespace ComputeGate
