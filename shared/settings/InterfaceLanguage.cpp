// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/InterfaceLanguage.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "foundation/system/SettingsStore.h"

namespace
{

// Carries the chosen interface language from one run to the next: the choice is stored as a
// one-entry list, which the next start turns into Qt's default locale and translations.
const QString g_base = QStringLiteral("Base");

} // namespace

namespace InterfaceLanguage
{

QStringList languageList(MLang lang)
{
    // The raw value of system is "base", but startLocale() compares exactly with "Base", so system
    // needs its own entry.
    if (lang == MLang::system)
        return { g_base };
    return { MLangs::rawValue(lang) };
}

void storeForNextStart(MLang lang, SettingsStore& store)
{
    store.set(preferredLanguages, languageList(lang));
    store.sync();
}

void storeForNextStart(MLang lang) { storeForNextStart(lang, SettingsStore::standard()); }

QLocale startLocale(const SettingsStore& store)
{
    const QStringList list = store.get(preferredLanguages);
    if (list.isEmpty() || list.first() == g_base)
        return QLocale::system();
    const QLocale locale(list.first());
    // QLocale turns a code it doesn't know into the C locale, so C here means an unusable entry.
    if (locale.language() == QLocale::C)
        return QLocale::system();
    return locale;
}

bool applyAtStart(QCoreApplication& app)
{
    const QLocale locale = startLocale(SettingsStore::standard());
    QLocale::setDefault(locale);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application object owns it and keeps it installed for its life.
    translator->setParent(&app);
    // The parent set above now owns the translator, so release() only prevents a second delete.
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace InterfaceLanguage
