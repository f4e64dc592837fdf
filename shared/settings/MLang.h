// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include <QString>

#include "foundation/system/SettingsKey.h"

// The interface languages offered in the preferences. The raw value is the
// language code written to the language list the next start reads; system
// ("base") stands for the system's language.
enum class MLang {
    system,
    english,
    chinese,
    traditional,
    korean,
    japan,
    french,
    german,
    spanish,
    turkish,
    italian,
    dutch,
    portuguese,
    polish,
    thai,
    ukrainian,
    vietnamese,
    swedish,
    finnish,
    indonesian,
    norwegian,
};

namespace MLangs
{

// Every language in the order the language picker shows them, system first.
inline constexpr std::array<MLang, 21> allCases { MLang::system,
    MLang::english,
    MLang::chinese,
    MLang::traditional,
    MLang::korean,
    MLang::japan,
    MLang::french,
    MLang::german,
    MLang::spanish,
    MLang::turkish,
    MLang::italian,
    MLang::dutch,
    MLang::portuguese,
    MLang::polish,
    MLang::thai,
    MLang::ukrainian,
    MLang::vietnamese,
    MLang::swedish,
    MLang::finnish,
    MLang::indonesian,
    MLang::norwegian };

// "base" for system, else the language code ("en", "zh-Hans", "pt-PT", ...).
QString rawValue(MLang lang);
// The language whose raw value is raw (exact match); none for any other
// text, a regional code that is not listed ("pt-BR", "zh") among them.
std::optional<MLang> fromRawValue(const QString& raw);
// The fixed English display name ("System", "Chinese, Simplified", ...);
// never translated.
QString description(MLang lang);

} // namespace MLangs

// Stored as its raw value; a stored text that is no language reads as the
// key's default.
template <> struct SettingsCodec<MLang> {
    static QVariant encode(MLang v) { return MLangs::rawValue(v); }
    static std::optional<MLang> decode(const QVariant& v)
    {
        const auto raw = SettingsCodec<QString>::decode(v);
        return raw ? MLangs::fromRawValue(*raw) : std::nullopt;
    }
};
