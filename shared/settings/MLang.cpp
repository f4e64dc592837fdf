// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MLang.h"

namespace
{

// Keeps each language's code and English name in one constant table that the conversions in both
// directions search. Going from language to text passes through infoOf(), which yields a row for
// whatever value it gets; going from text to language can fail and then gives none. The table is
// searched from the top, so the first matching row counts.
struct LangInfo {
    MLang lang;
    const char* rawValue;
    const char* displayName;
};

// System must stay first, because infoOf() falls back to the front row. The size must match the
// rows: a surplus element would hold null text pointers.
constexpr std::array<LangInfo, 21> g_langs { {
    { MLang::system, "base", "System" },
    { MLang::english, "en", "English" },
    { MLang::chinese, "zh-Hans", "Chinese, Simplified" },
    { MLang::traditional, "zh-Hant", "Chinese, Traditional" },
    { MLang::korean, "ko", "Korean" },
    { MLang::japan, "ja", "Japanese" },
    { MLang::french, "fr", "French" },
    { MLang::german, "de", "German" },
    { MLang::spanish, "es", "Spanish" },
    { MLang::turkish, "tr", "Turkish" },
    { MLang::italian, "it", "Italian" },
    { MLang::dutch, "nl", "Dutch" },
    { MLang::portuguese, "pt-PT", "Portuguese" },
    { MLang::polish, "pl", "Polish" },
    { MLang::thai, "th", "Thai" },
    { MLang::ukrainian, "uk", "Ukrainian" },
    { MLang::vietnamese, "vi", "Vietnamese" },
    { MLang::swedish, "sv", "Swedish" },
    { MLang::finnish, "fi", "Finnish" },
    { MLang::indonesian, "id", "Indonesian" },
    { MLang::norwegian, "nb", "Norwegian" },
} };

const LangInfo& infoOf(MLang lang)
{
    for (const LangInfo& info : g_langs) {
        if (info.lang == lang)
            return info;
    }
    return g_langs.front();
}

} // namespace

namespace MLangs
{

QString rawValue(MLang lang) { return QString::fromLatin1(infoOf(lang).rawValue); }

std::optional<MLang> fromRawValue(const QString& raw)
{
    for (const LangInfo& info : g_langs) {
        if (raw == QLatin1String(info.rawValue))
            return info.lang;
    }
    return std::nullopt;
}

QString description(MLang lang) { return QString::fromLatin1(infoOf(lang).displayName); }

} // namespace MLangs
