// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemRandom.h"

#include <QRandomGenerator>

namespace SystemRandom
{

quint32 uniform(quint32 upperBound)
{
    if (upperBound < 2)
        return 0;
    // Draws below 2^32 mod upperBound are rejected, so every residue is
    // reached from the same number of draws.
    const quint32 threshold = (0U - upperBound) % upperBound;
    for (;;) {
        const quint32 r = QRandomGenerator::system()->generate();
        if (r >= threshold)
            return r % upperBound;
    }
}

quint64 uniformUpTo2Pow53()
{
    constexpr quint64 limit = quint64(1) << 53;
    // 54 random bits give 0 ... 2^54 - 1; the upper half but one is rejected.
    for (;;) {
        const quint64 r = QRandomGenerator::system()->generate64() >> 10;
        if (r <= limit)
            return r;
    }
}

} // namespace SystemRandom
