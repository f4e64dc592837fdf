// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatLanguage.h"

#include <QStringList>

#include "foundation/system/Bundle.h"

namespace FormatLanguage
{

// Maps a locale to one of the library's language codes: the fixed list and the locale's first
// interface-language tag, or its BCP 47 name without one, go to Bundle's matcher, with English as
// the fallback.
QString of(const QLocale& locale)
{
    static const QStringList held = [] {
        QStringList names;
        for (const char* language : languages)
            names << QString::fromLatin1(language);
        return names;
    }();
    const QStringList tags = locale.uiLanguages();
    return Bundle::bestLocalization(held, tags.isEmpty() ? locale.bcp47Name() : tags.first())
        .value_or(QStringLiteral("en"));
}

QString current() { return of(QLocale()); }

} // namespace FormatLanguage
