// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>

#include <QObject>
#include <QSettings>

#include "foundation/system/SettingsKey.h"

// The program's settings: one INI file per program, read and written through
// typed keys. Reads and writes may come from any thread; changed(key) is
// emitted on the writing thread after every write or removal.
class SettingsStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsStore)

public:
    // The file of a program: $XDG_CONFIG_HOME/lumvane/<bundleId>.ini.
    static QString filePathFor(const QString& bundleId);

    // The running program's store, made on first use from the main bundle's
    // identifier and kept for the life of the process.
    static SettingsStore& standard();
    // Drops the standard store so the next use opens the file anew (tests
    // point the configuration folder elsewhere between cases).
    static void resetStandard();

    explicit SettingsStore(const QString& filePath);
    ~SettingsStore() override;

    QString filePath() const;

    template <typename T> T get(const SettingsKey<T>& key) const
    {
        const QVariant raw = rawValue(key.name);
        if (!raw.isValid())
            return key.defaultValue;
        auto decoded = SettingsCodec<T>::decode(raw);
        return decoded ? *decoded : key.defaultValue;
    }

    template <typename T> void set(const SettingsKey<T>& key, const T& value)
    {
        const QVariant encoded = SettingsCodec<T>::encode(value);
        if (encoded.isValid()) {
            setRawValue(key.name, encoded);
        } else {
            remove(key.name);
        }
    }

    template <typename T> void reset(const SettingsKey<T>& key) { remove(key.name); }

    template <typename T> bool contains(const SettingsKey<T>& key) const { return contains(key.name); }

    // Untyped access, for keys whose name is built at run time (one entry
    // per folder, for example). Prefer typed keys.
    QVariant rawValue(const QString& key) const;
    void setRawValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    QStringList allKeys() const;

    // Writes pending changes to disk.
    void sync();

signals:
    void changed(const QString& key);

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
