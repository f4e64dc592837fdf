// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

#include <QString>

#include "foundation/text/SpelledNumber.h"

// The spelling of positive whole numbers in each language, for
// SpelledNumber::spell, which adds zero and the sign.
namespace SpelledNumberLanguages
{

using Agreement = SpelledNumber::Agreement;

// A word of a language's table, written in UTF-8.
inline QString utf8(const char* text) { return QString::fromUtf8(text); }

// The groups of digits of n in the given base from the lowest up; Count
// groups hold any 64-bit number.
template <std::size_t Count> std::array<unsigned, Count> digitGroups(quint64 n, quint64 base)
{
    std::array<unsigned, Count> groups {};
    for (unsigned& group : groups) {
        group = static_cast<unsigned>(n % base);
        n /= base;
    }
    return groups;
}

// Groups of three digits.
inline std::array<unsigned, 7> thousands(quint64 n) { return digitGroups<7>(n, 1000); }
// Groups of four digits (East Asian numbers count in ten-thousands).
inline std::array<unsigned, 5> myriads(quint64 n) { return digitGroups<5>(n, 10000); }
// Groups of six digits (the long scale of Spanish and Portuguese: millón,
// billón, trillón).
inline std::array<unsigned, 4> millions(quint64 n) { return digitGroups<4>(n, 1000000); }

QString german(quint64 n, Agreement agreement);
QString dutch(quint64 n, Agreement agreement);
QString swedish(quint64 n, Agreement agreement);
QString norwegian(quint64 n, Agreement agreement);
QString finnish(quint64 n);
QString turkish(quint64 n);
QString indonesian(quint64 n);

QString french(quint64 n, Agreement agreement);
QString spanish(quint64 n, Agreement agreement);
QString italian(quint64 n, Agreement agreement);
QString portuguese(quint64 n, Agreement agreement);

QString polish(quint64 n, Agreement agreement);
QString ukrainian(quint64 n, Agreement agreement);

QString japanese(quint64 n);
QString chinese(quint64 n, bool traditional, Agreement agreement);
QString korean(quint64 n, Agreement agreement);
QString thai(quint64 n);
QString vietnamese(quint64 n);

} // namespace SpelledNumberLanguages
