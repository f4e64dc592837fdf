// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QLocale>
#include <QString>

// The language whose words the library's formatters (relative dates,
// durations, byte counts, spelled numbers) use. The words follow the default
// locale, which each program sets to its interface language when it starts,
// so they match the texts of the interface; the numbers in them follow the
// same locale. Callable from any thread.
namespace FormatLanguage
{

// Every language with words of its own (the interface languages); English
// serves any other.
inline constexpr std::array<const char*, 20> languages { "en",
    "zh-Hans",
    "zh-Hant",
    "ko",
    "ja",
    "fr",
    "de",
    "es",
    "tr",
    "it",
    "nl",
    "pt-PT",
    "pl",
    "th",
    "uk",
    "vi",
    "sv",
    "fi",
    "id",
    "nb" };

// The code of the language for locale ("de" for German of Austria,
// "zh-Hant" for Chinese of Taiwan, "pt-PT" for any Portuguese), "en" for a
// language without words of its own.
QString of(const QLocale& locale);
// The same for the default locale.
QString current();

} // namespace FormatLanguage
