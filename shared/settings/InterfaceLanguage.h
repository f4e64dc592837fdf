// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringList>

#include "settings/MLang.h"
#include "foundation/system/SettingsKey.h"

class QCoreApplication;
class SettingsStore;

// The interface language of a program: chosen in the preferences, stored as
// the program's preferred-language list and applied when the program starts.
// The library's and the application's string tables pick their language from
// the same list.
namespace InterfaceLanguage
{

// The preferred-language list: one language code, or "Base" for the
// system's languages; none stored means the system's.
inline const SettingsKey<QStringList> preferredLanguages {
    QStringLiteral("AppleLanguages"), {}, "the interface language the next start applies; \"Base\" is the system's"
};

// The list stored for lang: {"Base"} for system, else {its raw value}.
QStringList languageList(MLang lang);

// Stores the list for lang and writes it to disk; the running program keeps
// its language until it restarts.
void storeForNextStart(MLang lang, SettingsStore& store);
void storeForNextStart(MLang lang);

// The locale the stored list asks for: its first entry unless that is "Base"
// or names no language Qt knows; the system's otherwise.
QLocale startLocale(const SettingsStore& store);

// Called once by each program's main() after the application object exists
// and before any text is read: makes startLocale() the default locale and
// installs Qt's own translations for it when they are installed (they are
// optional). Returns whether Qt's translations were installed.
bool applyAtStart(QCoreApplication& app);

} // namespace InterfaceLanguage
