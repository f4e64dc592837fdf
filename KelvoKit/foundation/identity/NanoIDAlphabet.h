// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// Character classes that NanoID alphabets are put together from. The order
// is the stored tag, 0 to 5.
enum class NanoIDAlphabet {
    urlSafe, // A-Z a-z 1-9 0 ~ _ (64)
    uppercasedLatinLetters, // A-Z (26)
    uppercasedAFLatinLetters, // A-F (6)
    lowercasedLatinLetters, // a-z (26)
    lowercasedAFLatinLetters, // a-f (6)
    numbers, // 1-9 then 0 (10)
};

// The characters a class contributes, in their fixed order.
QStringView nanoIDCharacters(NanoIDAlphabet alphabet);
