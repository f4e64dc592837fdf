// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QString>
#include <QStringView>

#include "foundation/identity/NanoIDAlphabet.h"

// Random identifiers over an alphabet built from character classes.
//
// The alphabet is the classes' characters appended in the caller's order,
// neither sorted nor de-duplicated: a character that two classes share has
// two equally likely slots. Every character of an identifier is one
// independent, unbiased draw from the system's random source.
//
// Instances are immutable; everything may be called from any thread. A
// negative size, or a positive size over an empty alphabet, is a programming
// error and throws std::invalid_argument.
class NanoID final
{
public:
    static constexpr int defaultSize = 21;
    static constexpr QStringView defaultAphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890~_";

    NanoID(const std::vector<NanoIDAlphabet>& alphabet, int size);

    int size() const { return m_size; }
    QString alphabet() const { return m_alphabet; }

    // One identifier of size() characters over alphabet().
    QString newId() const;

    // defaultSize characters over defaultAphabet.
    static QString generate();
    // size characters over defaultAphabet.
    static QString generate(int size);
    // size characters over the alphabet of the given classes.
    static QString generate(const std::vector<NanoIDAlphabet>& alphabet, int size);

private:
    static QString buildAlphabet(const std::vector<NanoIDAlphabet>& alphabet);
    static QString draw(QStringView alphabet, int size);

    int m_size = defaultSize;
    QString m_alphabet;
};
