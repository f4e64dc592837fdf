// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandKit.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/identity/SystemRandom.h"

namespace
{

// Checks the caller's bounds and scales draws from SystemRandom. Integer calls pass through bound
// before narrowing to 32 bits, and floating-point calls go through closedRange.
quint32 bound(qint64 value)
{
    if (value < 0 || value > std::numeric_limits<quint32>::max())
        throw std::out_of_range("RandKit: bound outside 0 ... 2^32 - 1");
    return static_cast<quint32>(value);
}

double closedRange(double maximum)
{
    if (!std::isfinite(maximum) || maximum < 0)
        throw std::invalid_argument("RandKit: maximum must be finite and not negative");
    constexpr quint64 top = quint64(1) << 53;
    // The draw has 2^53 + 1 possible values, so both ends can occur: with maximum 10, r = 2^52
    // gives 5 and r = 2^53 returns 10 itself.
    const quint64 r = SystemRandom::uniformUpTo2Pow53();
    if (r == top)
        return maximum;
    return static_cast<double>(r) * 0x1p-53 * maximum;
}

} // namespace

qint64 RandKit::getInt(qint64 max) { return SystemRandom::uniform(bound(max)); }

qint64 RandKit::getIntNoZero(qint64 maxEqual) { return qint64(SystemRandom::uniform(bound(maxEqual))) + 1; }

double RandKit::getTimeInterval(double maxDouble) { return closedRange(maxDouble); }

double RandKit::getDouble(double withMax) { return closedRange(withMax); }

double RandKit::intervalBelow(qint64 maxInt) { return SystemRandom::uniform(bound(maxInt)); }
