// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringLength.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/text/Graphemes.h"

namespace
{

// The first character and the rest of a non-empty text.
std::pair<QString, QString> splitFirst(const QString& text)
{
    // A character may span several UTF-16 units, so the rest starts at first.size(), not at 1.
    const QString first = Graphemes::prefix(text, 1);
    return { first, text.mid(first.size()) };
}

// Changes only the first code point; whatever follows it in the same character, such as a
// combining accent, is appended unchanged.
QString titleCased(const QString& character)
{
    const QList<uint> codes = character.toUcs4();
    const char32_t first = codes.isEmpty() ? 0 : codes.first();
    const char32_t title = QChar::toTitleCase(first);
    QString head;
    if (title != first) {
        head = QString::fromUcs4(&title, 1);
    } else {
        // No single title-case letter: the upper-case form with all but its
        // first letter lowered ("ß" -> "SS" -> "Ss").
        const QString upper = QString::fromUcs4(&first, 1).toUpper();
        const QString upperFirst = Graphemes::prefix(upper, 1);
        head = upperFirst + upper.mid(upperFirst.size()).toLower();
    }
    // A code point above U+FFFF fills two UTF-16 units; skipping just one would leave its low
    // surrogate behind.
    const qsizetype firstLength = QChar::requiresSurrogates(first) ? 2 : 1;
    return head + character.mid(firstLength);
}

} // namespace

namespace StringExt
{

QString leftPadZeros(const QString& text, int toLength)
{
    // For "7" and toLength 3, missing is 2 and the result is "007".
    const qsizetype missing = toLength - Graphemes::count(text);
    if (missing <= 0)
        return text;
    return QString(missing, u'0') + text;
}

QString truncated(const QString& text, int limit, TruncationPosition position, const QString& leader)
{
    if (limit >= Graphemes::count(text))
        return text;
    // Head and tail add the leader on top of limit characters; only middle counts the leader
    // against the limit.
    switch (position) {
    case TruncationPosition::head:
        return leader + Graphemes::suffix(text, limit);
    case TruncationPosition::tail:
        return Graphemes::prefix(text, limit) + leader;
    case TruncationPosition::middle:
        break;
    }
    // With limit 2 and leader "..." the difference is -1; the clamp makes it 0, so neither end
    // keeps anything.
    const auto room = static_cast<float>(std::max<qsizetype>(limit - Graphemes::count(leader), 0));
    // Rounding up here and down below makes the two counts add up to room: 5 splits into 3 and 2.
    const auto headCount = static_cast<qsizetype>(std::ceil(room * 0.5F));
    const auto tailCount = static_cast<qsizetype>(std::floor(room * 0.5F));
    return Graphemes::prefix(text, headCount) + leader + Graphemes::suffix(text, tailCount);
}

QString trunc(const QString& text, int length, const QString& trailing)
{
    // With length 8 and trailing "..." keep is 5, so a longer text ends up 5 + 3 = 8 characters.
    // With length 3 keep is 0, and even a long text comes back whole.
    const qsizetype keep = length - Graphemes::count(trailing);
    if (keep >= 1 && !text.isEmpty() && Graphemes::count(text) > length)
        return Graphemes::prefix(text, keep) + trailing;
    return text;
}

QString firstUppercased(const QString& text)
{
    if (text.isEmpty())
        return text;
    const auto [first, rest] = splitFirst(text);
    return first.toUpper() + rest;
}

QString firstCapitalized(const QString& text)
{
    if (text.isEmpty())
        return text;
    const auto [first, rest] = splitFirst(text);
    return titleCased(first) + rest;
}

} // namespace StringExt
