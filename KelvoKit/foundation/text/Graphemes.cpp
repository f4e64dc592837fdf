// SPDX-License-Identifier: GPL-3.0-or-later
#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace
{

// Cuts text at user-perceived characters. boundaries does the work, and count, prefix and suffix
// index into its offsets, which hold one more entry than there are characters. isRegionalIndicator
// lets it join the two halves of a flag, each a surrogate pair.
bool isRegionalIndicator(const QString& text, qsizetype at)
{
    if (at + 1 >= text.size() || !text[at].isHighSurrogate() || !text[at + 1].isLowSurrogate())
        return false;
    const char32_t code = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

} // namespace

namespace Graphemes
{

QList<qsizetype> boundaries(const QString& text)
{
    QList<qsizetype> offsets { 0 };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Flags are pairs of regional indicators; the finder splits them, so a
    // boundary after an odd count of indicators in a row is skipped.
    qsizetype pieceStart = 0;
    int indicatorsInRow = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const bool indicator = end - pieceStart == 2 && isRegionalIndicator(text, pieceStart);
        pieceStart = end;
        indicatorsInRow = indicator ? indicatorsInRow + 1 : 0;
        // Three indicators in a row end at 2, 4 and 6: 2 is skipped, 4 closes the flag, and 6
        // stays because no indicator follows.
        if (indicator && indicatorsInRow % 2 == 1 && isRegionalIndicator(text, end))
            continue;
        offsets.append(end);
    }
    if (offsets.last() != text.size())
        offsets.append(text.size());
    return offsets;
}

qsizetype count(const QString& text) { return boundaries(text).size() - 1; }

QString prefix(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    const QList<qsizetype> offsets = boundaries(text);
    // When n equals the character count, offsets[n] is the text's length, so the cut below still
    // gives the whole text.
    if (n >= offsets.size())
        return text;
    return text.left(offsets[n]);
}

QString suffix(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    const QList<qsizetype> offsets = boundaries(text);
    if (n >= offsets.size())
        return text;
    return text.mid(offsets[offsets.size() - 1 - n]);
}

} // namespace Graphemes
