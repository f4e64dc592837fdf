// SPDX-License-Identifier: GPL-3.0-or-later
#include "NanoID.h"

#include <stdexcept>

#include "foundation/identity/SystemRandom.h"

// Turns character classes into an alphabet and draws identifiers from it. An instance builds its
// alphabet once in the constructor and newId reuses it, while the static generate overloads use
// the default alphabet or build one for the call. Each route ends in draw, which takes one
// SystemRandom index per character.
QStringView nanoIDCharacters(NanoIDAlphabet alphabet)
{
    switch (alphabet) {
    case NanoIDAlphabet::urlSafe:
        return NanoID::defaultAphabet;
    case NanoIDAlphabet::uppercasedLatinLetters:
        return u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case NanoIDAlphabet::uppercasedAFLatinLetters:
        return u"ABCDEF";
    case NanoIDAlphabet::lowercasedLatinLetters:
        return u"abcdefghijklmnopqrstuvwxyz";
    case NanoIDAlphabet::lowercasedAFLatinLetters:
        return u"abcdef";
    case NanoIDAlphabet::numbers:
        return u"1234567890";
    }
    return {};
}

NanoID::NanoID(const std::vector<NanoIDAlphabet>& alphabet, int size)
    : m_size(size)
    , m_alphabet(buildAlphabet(alphabet))
{
    // Checking here as well as in draw makes a bad configuration fail at construction rather than
    // at the first newId; size 0 with no classes is allowed and yields empty identifiers.
    if (size < 0)
        throw std::invalid_argument("NanoID: negative size");
    if (size > 0 && m_alphabet.isEmpty())
        throw std::invalid_argument("NanoID: empty alphabet");
}

QString NanoID::newId() const { return draw(m_alphabet, m_size); }

QString NanoID::generate() { return draw(defaultAphabet, defaultSize); }

QString NanoID::generate(int size) { return draw(defaultAphabet, size); }

QString NanoID::generate(const std::vector<NanoIDAlphabet>& alphabet, int size)
{
    return draw(buildAlphabet(alphabet), size);
}

QString NanoID::buildAlphabet(const std::vector<NanoIDAlphabet>& alphabet)
{
    QString characters;
    for (const NanoIDAlphabet each : alphabet)
        characters += nanoIDCharacters(each);
    return characters;
}

QString NanoID::draw(QStringView alphabet, int size)
{
    if (size < 0)
        throw std::invalid_argument("NanoID: negative size");
    // SystemRandom::uniform(0) returns 0, so without this check the loop would read index 0 of an
    // empty alphabet.
    if (size > 0 && alphabet.isEmpty())
        throw std::invalid_argument("NanoID: empty alphabet");
    QString id;
    id.reserve(size);
    const auto count = static_cast<quint32>(alphabet.size());
    for (int i = 0; i < size; ++i)
        id += alphabet[SystemRandom::uniform(count)];
    return id;
}
