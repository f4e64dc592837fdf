// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Unbiased draws from the operating system's random source. There is no
// seeded generator anywhere in the library. Callable from any thread.
namespace SystemRandom
{

// A value uniform over 0 ... upperBound - 1; 0 when upperBound is 0 or 1.
quint32 uniform(quint32 upperBound);

// A value uniform over 0 ... 2^53 inclusive (2^53 + 1 equally likely values).
quint64 uniformUpTo2Pow53();

} // namespace SystemRandom
