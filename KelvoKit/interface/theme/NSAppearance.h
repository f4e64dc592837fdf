// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A named appearance, as the program's design names them: the plain light
// and dark looks and their vibrant and high-contrast forms. The names are
// only names here (the look itself is ThemePalette's): they say whether an
// appearance is a dark one and which is its light or dark counterpart. A
// value; any thread.
class NSAppearance final
{
public:
    // The eight names.
    static const QString aqua;
    static const QString darkAqua;
    static const QString vibrantLight;
    static const QString vibrantDark;
    static const QString accessibilityHighContrastAqua;
    static const QString accessibilityHighContrastDarkAqua;
    static const QString accessibilityHighContrastVibrantLight;
    static const QString accessibilityHighContrastVibrantDark;

    explicit NSAppearance(QString name);

    const QString& name() const { return m_name; }
    // True for the four dark names; every other name, light or unknown, is
    // light.
    bool isSysDarkMode() const;
    // The dark (true) or light member of the light/dark pair the name
    // belongs to; aqua for a name in no pair, whatever isDarkMode says.
    QString resolvedName(bool isDarkMode) const;

private:
    QString m_name;
};
