// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>

#include <QtGlobal>

// Uniformly distributed random numbers from the system's random source.
// Callable from any thread.
//
// Integer bounds must lie in 0 ... 2^32 - 1 (std::out_of_range otherwise);
// floating-point maxima must be finite and not negative
// (std::invalid_argument otherwise). Both are programming errors.
class RandKit final
{
public:
    RandKit() = delete;

    // 0 ... max - 1; 0 when max is 0.
    static qint64 getInt(qint64 max);
    // 1 ... maxEqual; 1 when maxEqual is 0.
    static qint64 getIntNoZero(qint64 maxEqual);
    // A whole number of seconds in 0 ... maxInt - 1; 0 when maxInt is 0.
    static double getTimeInterval(std::integral auto maxInt) { return intervalBelow(static_cast<qint64>(maxInt)); }
    // Seconds in the closed range 0 ... maxDouble.
    static double getTimeInterval(double maxDouble);
    // A value in the closed range 0 ... withMax.
    static double getDouble(double withMax);

private:
    static double intervalBelow(qint64 maxInt);
};
