// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/text/TruncationPosition.h"

// Length and case helpers of texts. Lengths count user-perceived characters
// (see Graphemes).
namespace StringExt
{

// "0" characters before the text up to toLength characters; a text that is
// already long enough is returned unchanged, never cut.
QString leftPadZeros(const QString& text, int toLength);

// A text longer than limit, cut:
// - head: leader and the last limit characters;
// - tail: the first limit characters and leader;
// - middle: exactly limit characters; of the room left beside the leader the
//   start keeps the larger half, the end the smaller (limit 10, leader "..."
//   keeps 4 + "..." + 3). A leader longer than limit leaves the leader alone.
// A text of at most limit characters is returned unchanged.
QString truncated(const QString& text, int limit, TruncationPosition position, const QString& leader);

// The first length - |trailing| characters followed by trailing, when that
// keeps at least one character and the text is longer than length;
// otherwise the text unchanged.
QString trunc(const QString& text, int length, const QString& trailing);

// The first character upper-cased (it may become several, "ß" -> "SS").
QString firstUppercased(const QString& text);
// The first character in title case ("ǆ" -> "ǅ", "ß" -> "Ss").
QString firstCapitalized(const QString& text);

} // namespace StringExt
