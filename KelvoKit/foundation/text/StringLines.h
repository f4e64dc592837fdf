// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whitespace and newline helpers of texts. Newline characters are LF, VT,
// FF, CR, NEL (U+0085), LINE SEPARATOR and PARAGRAPH SEPARATOR.
namespace StringExt
{

// The text without leading and trailing whitespace and newline characters.
QString trimWhitespacesAndNewlines(const QString& text);
// Every CR LF, then every remaining LF, then every remaining CR replaced by
// one space.
QString removeAllNewLines(const QString& text);
// The text without one trailing LF; a final CR LF pair is left as it is.
QString dropLastNewLine(const QString& text);
// One more than the number of newline characters (CR LF counts twice); 1 for "".
int numberOfLines(const QString& text);
// The number of newline characters in the text; the argument takes no part.
int numberOfOccurrencesOf(const QString& text, const QString& string);

} // namespace StringExt
