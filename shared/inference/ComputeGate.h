// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

// One model run at a time in the whole process. Each engine run spreads over
// all cores (oneDNN on OpenMP threads, OpenCV DNN on TBB's); two at once, or
// one of each, would only fight over the same cores. Every engine holds the
// gate for the length of a run.
namespace ComputeGate
{

// Blocks until no other run holds the gate.
std::unique_lock<std::mutex> enter();

} // namespace ComputeGate
