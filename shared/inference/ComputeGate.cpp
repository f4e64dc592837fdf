// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComputeGate.h"

namespace ComputeGate
{

std::unique_lock<std::mutex> enter()
{
    static std::mutex gate;
    return std::unique_lock<std::mutex>(gate);
}

} // namespace ComputeGate
