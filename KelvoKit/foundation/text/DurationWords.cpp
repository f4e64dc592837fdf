// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurationWords.h"

#include <utility>

namespace
{

using DurationWords::Language;
using DurationWords::Unit;
using enum SpelledNumber::Agreement;

// One and other forms.
constexpr PluralForms two(const char* one, const char* other) { return { one, {}, {}, other }; }
// One form for every number.
constexpr PluralForms same(const char* form) { return { {}, {}, {}, form }; }
// One, few and many forms (Polish, Ukrainian).
constexpr PluralForms three(const char* one, const char* few, const char* many) { return { one, few, many, many }; }

// Holds the unit patterns and separators of each language and finds them by language code. A row
// lists hour, minute and second in that order, because the duration formatter picks units by
// index, then the separator for compact styles and the one for the longer styles. Swapping either
// pair would still compile and give wrong text. In German, 3720 seconds read "1 Std. 2 Min." in
// the brief style and "1 Std., 2 Min." in the short one. A unit's sixth entry, its spelled forms,
// may be left out; it is then null and the full forms serve.
const std::pair<const char*, Language> table[] = {
    { "en",
        { { { { "%1h", "%1hr", "%1 hr", two("%1 hour", "%1 hours"), none },
              { "%1m", "%1min", "%1 min", two("%1 minute", "%1 minutes"), none },
              { "%1s", "%1sec", "%1 sec", two("%1 second", "%1 seconds"), none } } },
            " ",
            ", " } },
    { "zh-Hans",
        { { { { "%1小时", "%1小时", "%1小时", same("%1小时"), measure },
              { "%1分钟", "%1分钟", "%1分钟", same("%1分钟"), measure },
              { "%1秒", "%1秒", "%1秒", same("%1秒"), measure } } },
            "",
            "" } },
    { "zh-Hant",
        { { { { "%1小時", "%1 小時", "%1 小時", same("%1 小時"), measure, same("%1小時") },
              { "%1分", "%1 分鐘", "%1 分鐘", same("%1 分鐘"), measure, same("%1分鐘") },
              { "%1秒", "%1 秒", "%1 秒", same("%1 秒"), measure, same("%1秒") } } },
            " ",
            " " } },
    { "ko",
        { { { { "%1시간", "%1시간", "%1시간", same("%1시간"), measure, same("%1 시간") },
              { "%1분", "%1분", "%1분", same("%1분"), none },
              { "%1초", "%1초", "%1초", same("%1초"), none } } },
            " ",
            " " } },
    { "ja",
        { { { { "%1時間", "%1時間", "%1 時間", same("%1 時間"), none, same("%1時間") },
              { "%1分", "%1分", "%1 分", same("%1 分"), none, same("%1分") },
              { "%1秒", "%1秒", "%1 秒", same("%1 秒"), none, same("%1秒") } } },
            "",
            " " } },
    { "fr",
        { { { { "%1 h", "%1 h", "%1 h", two("%1 heure", "%1 heures"), feminine },
              { "%1 min", "%1 min", "%1 min", two("%1 minute", "%1 minutes"), feminine },
              { "%1 s", "%1 s", "%1 s", two("%1 seconde", "%1 secondes"), feminine } } },
            " ",
            ", " } },
    { "de",
        { { { { "%1 h", "%1 Std.", "%1 Std.", two("%1 Stunde", "%1 Stunden"), feminine },
              { "%1 min", "%1 Min.", "%1 Min.", two("%1 Minute", "%1 Minuten"), feminine },
              { "%1 s", "%1 Sek.", "%1 Sek.", two("%1 Sekunde", "%1 Sekunden"), feminine } } },
            " ",
            ", " } },
    { "es",
        { { { { "%1 h", "%1 h", "%1 h", two("%1 hora", "%1 horas"), feminine },
              { "%1 min", "%1 min", "%1 min", two("%1 minuto", "%1 minutos"), masculine },
              { "%1 s", "%1 s", "%1 s", two("%1 segundo", "%1 segundos"), masculine } } },
            " ",
            ", " } },
    { "tr",
        { { { { "%1 sa", "%1 sa.", "%1 sa.", same("%1 saat"), none },
              { "%1 dk", "%1 dk.", "%1 dk.", same("%1 dakika"), none },
              { "%1 sn", "%1 sn.", "%1 sn.", same("%1 saniye"), none } } },
            " ",
            ", " } },
    { "it",
        { { { { "%1 h", "%1 h", "%1 h", two("%1 ora", "%1 ore"), feminine, two("un'ora", "%1 ore") },
              { "%1 min", "%1 min", "%1 min", two("%1 minuto", "%1 minuti"), masculine },
              { "%1 s", "%1 s", "%1 s", two("%1 secondo", "%1 secondi"), masculine } } },
            " ",
            ", " } },
    { "nl",
        { { { { "%1 u", "%1 u", "%1 uur", same("%1 uur"), neuter },
              { "%1 m", "%1 min", "%1 min", two("%1 minuut", "%1 minuten"), feminine },
              { "%1 s", "%1 sec", "%1 sec", two("%1 seconde", "%1 seconden"), feminine } } },
            " ",
            ", " } },
    { "pt-PT",
        { { { { "%1 h", "%1 h", "%1 h", two("%1 hora", "%1 horas"), feminine },
              { "%1 min", "%1 min", "%1 min", two("%1 minuto", "%1 minutos"), masculine },
              { "%1 s", "%1 s", "%1 s", two("%1 segundo", "%1 segundos"), masculine } } },
            " ",
            ", " } },
    { "pl",
        { { { { "%1 h", "%1 godz.", "%1 godz.", three("%1 godzina", "%1 godziny", "%1 godzin"), feminine },
              { "%1 min", "%1 min", "%1 min", three("%1 minuta", "%1 minuty", "%1 minut"), feminine },
              { "%1 s", "%1 sek.", "%1 sek.", three("%1 sekunda", "%1 sekundy", "%1 sekund"), feminine } } },
            " ",
            ", " } },
    { "th",
        { { { { "%1 ชม.", "%1 ชม.", "%1 ชม.", same("%1 ชั่วโมง"), none, same("%1ชั่วโมง") },
              { "%1 น.", "%1 นาที", "%1 นาที", same("%1 นาที"), none, same("%1นาที") },
              { "%1 วิ", "%1 วิ", "%1 วิ", same("%1 วินาที"), none, same("%1วินาที") } } },
            " ",
            " " } },
    { "uk",
        { { { { "%1 год", "%1 год", "%1 год", three("%1 година", "%1 години", "%1 годин"), feminine },
              { "%1 хв", "%1 хв", "%1 хв", three("%1 хвилина", "%1 хвилини", "%1 хвилин"), feminine },
              { "%1 с", "%1 с", "%1 с", three("%1 секунда", "%1 секунди", "%1 секунд"), feminine } } },
            " ",
            ", " } },
    { "vi",
        { { { { "%1 giờ", "%1 giờ", "%1 giờ", same("%1 giờ"), none },
              { "%1 phút", "%1 phút", "%1 phút", same("%1 phút"), none },
              { "%1 giây", "%1 giây", "%1 giây", same("%1 giây"), none } } },
            " ",
            ", " } },
    { "sv",
        { { { { "%1 h", "%1 tim", "%1 tim", two("%1 timme", "%1 timmar"), masculine },
              { "%1 min", "%1 min", "%1 min", two("%1 minut", "%1 minuter"), masculine },
              { "%1 s", "%1 sek", "%1 sek", two("%1 sekund", "%1 sekunder"), masculine } } },
            " ",
            ", " } },
    { "fi",
        { { { { "%1 t", "%1 t", "%1 t", two("%1 tunti", "%1 tuntia"), none },
              { "%1 min", "%1 min", "%1 min", two("%1 minuutti", "%1 minuuttia"), none },
              { "%1 s", "%1 s", "%1 s", two("%1 sekunti", "%1 sekuntia"), none } } },
            " ",
            ", " } },
    { "id",
        { { { { "%1 j", "%1 jam", "%1 jam", same("%1 jam"), none },
              { "%1 mnt", "%1 mnt", "%1 mnt", same("%1 menit"), none },
              { "%1 dtk", "%1 dtk", "%1 dtk", same("%1 detik"), none } } },
            " ",
            ", " } },
    { "nb",
        { { { { "%1 t", "%1 t", "%1 t", two("%1 time", "%1 timer"), masculine },
              { "%1 m", "%1 min", "%1 min", two("%1 minutt", "%1 minutter"), neuter },
              { "%1 s", "%1 sek", "%1 sek", two("%1 sekund", "%1 sekunder"), neuter } } },
            " ",
            ", " } },
};

} // namespace

namespace DurationWords
{

// Walks the table in order and returns a reference into it, so nothing is copied and the caller
// may keep the result without owning it. The code has to be one of the table's own spellings, such
// as those listed in FormatLanguage::languages; "pt" does not find the "pt-PT" row and gets
// English. A language added to that list therefore needs a row here under the same code, or its
// durations silently come out in English.
const Language& of(const QString& language)
{
    // The loop has to bind by reference. With a plain auto each row would be copied into the loop,
    // and the returned words would refer to a copy that is gone once the function returns. The
    // search is linear, which costs little for twenty short codes.
    for (const auto& [code, words] : table) {
        // The comparison covers the whole code and is case-sensitive: "zh-Hant" passes over the
        // "zh-Hans" row and stops at its own, while "zh-hant" matches neither. The codes are plain
        // ASCII, so reading them as Latin-1 is exact; the patterns beside them are UTF-8 and need
        // QString::fromUtf8 instead.
        if (language == QLatin1String(code))
            return words;
    }
    // The fallback goes by position, not by code, so English must stay the first row. Rows after
    // it can change places freely, since they are found by their codes. An empty or unknown
    // language ends up here too, which is why callers need no check for a missing result.
    return table[0].second;
}

} // namespace DurationWords
