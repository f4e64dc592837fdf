// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// User-perceived characters (extended grapheme clusters) of a text: a
// carriage return followed by a line feed, a letter with its combining marks,
// an emoji with its modifiers and joiners, or a flag is one character.
namespace Graphemes
{

// The UTF-16 offsets where characters start, followed by the text's length.
// An empty text gives the single offset 0.
QList<qsizetype> boundaries(const QString& text);

qsizetype count(const QString& text);
// The first n characters (the whole text when it has fewer; "" for n <= 0).
QString prefix(const QString& text, qsizetype n);
// The last n characters (the whole text when it has fewer; "" for n <= 0).
QString suffix(const QString& text, qsizetype n);

} // namespace Graphemes
