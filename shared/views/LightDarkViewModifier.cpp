// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/LightDarkViewModifier.h"

#include <QApplication>

#include "foundation/system/SettingsStore.h"
#include "interface/theme/ThemePalette.h"
#include "settings/Keys.h"

namespace
{

QPointer<LightDarkViewModifier>& instance()
{
    // The application object owns the modifier; when that deletes it, the QPointer turns null and
    // a later install() makes a new one.
    static QPointer<LightDarkViewModifier> modifier;
    return modifier;
}

void applyStoredScheme() { ThemePalette::applyToApplication(SettingsStore::standard().get(Keys::colorSchemeLight)); }

} // namespace

LightDarkViewModifier::LightDarkViewModifier()
    : QObject(QCoreApplication::instance())
{
}

void LightDarkViewModifier::install()
{
    QPointer<LightDarkViewModifier>& modifier = instance();
    if (!modifier)
        modifier = new LightDarkViewModifier();
    modifier->follow(SettingsStore::standard());
    // Applied here as well, since follow() reacts only to later changes.
    applyStoredScheme();
}

void LightDarkViewModifier::follow(SettingsStore& store)
{
    // Connecting the same store twice would run the handler twice for each change.
    if (m_store == &store)
        return;
    // The former store, if it still exists, must no longer switch the look. If it was destroyed,
    // m_store is already null.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = &store;
    // Writes from other threads arrive here queued, on the main thread.
    connect(&store, &SettingsStore::changed, this, &LightDarkViewModifier::onSettingChanged);
}

void LightDarkViewModifier::onSettingChanged(const QString& key)
{
    if (key == Keys::colorSchemeLight.name)
        applyStoredScheme();
}
