// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringLanguage.h"

#include <QTextBoundaryFinder>

namespace
{

// Cuts a text at the boundaries that a QTextBoundaryFinder reports; the two public functions
// differ only in the unit they pass. Each piece runs from the previous boundary to the next one,
// starting at position 0.
QStringList pieces(QTextBoundaryFinder::BoundaryType unit, const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(unit, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

} // namespace

namespace StringExt
{

QStringList sysGetLanguageWords(const QString& text) { return pieces(QTextBoundaryFinder::Word, text); }

QStringList sysGetLanguageSentence(const QString& text) { return pieces(QTextBoundaryFinder::Sentence, text); }

} // namespace StringExt
