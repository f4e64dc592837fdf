// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStore.h"

#include "foundation/system/Bundle.h"
#include "foundation/system/XdgDirs.h"

namespace
{

// Puts one QSettings INI file behind a mutex and announces its changes. The typed get, set and
// reset of the class end in rawValue, setRawValue and remove, each locking for its own access
// only. The standard store has a separate mutex that covers its creation and its reset.
std::mutex g_standardMutex;
std::unique_ptr<SettingsStore> g_standard;

} // namespace

QString SettingsStore::filePathFor(const QString& bundleId)
{
    return XdgDirs::configHome() + QStringLiteral("/lumvane/") + bundleId + QStringLiteral(".ini");
}

SettingsStore& SettingsStore::standard()
{
    std::lock_guard lock(g_standardMutex);
    if (!g_standard)
        g_standard = std::make_unique<SettingsStore>(filePathFor(Bundle::main().bundleIdentifier()));
    return *g_standard;
}

void SettingsStore::resetStandard()
{
    std::lock_guard lock(g_standardMutex);
    // Destroying the store syncs it to disk. References from standard() end with it, so no caller
    // may still be using one.
    g_standard.reset();
}

SettingsStore::SettingsStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore()
{
    std::lock_guard lock(m_mutex);
    m_settings->sync();
}

QString SettingsStore::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_settings->fileName();
}

QVariant SettingsStore::rawValue(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->value(key);
}

void SettingsStore::setRawValue(const QString& key, const QVariant& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_settings->setValue(key, value);
    }
    // Emitted after unlocking, since a directly connected slot that reads the store would
    // otherwise deadlock.
    emit changed(key);
}

void SettingsStore::remove(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        m_settings->remove(key);
    }
    // Emitted even if the key had no entry.
    emit changed(key);
}

bool SettingsStore::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->contains(key);
}

QStringList SettingsStore::allKeys() const
{
    std::lock_guard lock(m_mutex);
    return m_settings->allKeys();
}

void SettingsStore::sync()
{
    std::lock_guard lock(m_mutex);
    m_settings->sync();
}
