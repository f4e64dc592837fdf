// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace SpelledNumber
{

// The number in English words: "zero", "twenty-one", "one thousand two
// hundred thirty-four", "minus five".
QString english(qint64 value);

} // namespace SpelledNumber
