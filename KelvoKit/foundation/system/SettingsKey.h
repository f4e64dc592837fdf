// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <optional>
#include <type_traits>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/url/Url.h"

// How a value of type T is kept in the settings file. The file is text, so
// every decode must cope with a value written by hand or by an older version:
// a value that does not parse as T decodes to nothing and the key's default
// is read instead.
template <typename T, typename Enable = void> struct SettingsCodec;

template <> struct SettingsCodec<bool> {
    static QVariant encode(bool v) { return v; }
    static std::optional<bool> decode(const QVariant& v)
    {
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        const QString text = v.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
};

template <typename T> struct SettingsCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static QVariant encode(T v) { return QVariant::fromValue(static_cast<qlonglong>(v)); }
    static std::optional<T> decode(const QVariant& v)
    {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok || n < static_cast<qlonglong>(std::numeric_limits<T>::min())
            || n > static_cast<qlonglong>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(n);
    }
};

template <> struct SettingsCodec<double> {
    static QVariant encode(double v) { return v; }
    static std::optional<double> decode(const QVariant& v)
    {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
};

template <> struct SettingsCodec<QString> {
    static QVariant encode(const QString& v) { return v; }
    static std::optional<QString> decode(const QVariant& v)
    {
        if (!v.canConvert<QString>())
            return std::nullopt;
        return v.toString();
    }
};

template <> struct SettingsCodec<QStringList> {
    static QVariant encode(const QStringList& v) { return v; }
    static std::optional<QStringList> decode(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList();
        if (v.typeId() == QMetaType::QString)
            return QStringList { v.toString() };
        if (v.typeId() == QMetaType::QVariantList)
            return v.toStringList();
        return std::nullopt;
    }
};

// URLs are kept as their absolute text.
template <> struct SettingsCodec<Url> {
    static QVariant encode(const Url& v) { return v.absoluteString(); }
    static std::optional<Url> decode(const QVariant& v)
    {
        const Url url = Url::fromString(v.toString());
        return url.isEmpty() ? std::nullopt : std::optional<Url>(url);
    }
};

// An optional value: nothing stored (or a value that does not decode) reads as
// the default, which is normally none; writing none removes the entry.
template <typename T> struct SettingsCodec<std::optional<T>> {
    static QVariant encode(const std::optional<T>& v) { return v ? SettingsCodec<T>::encode(*v) : QVariant(); }
    static std::optional<std::optional<T>> decode(const QVariant& v)
    {
        auto inner = SettingsCodec<T>::decode(v);
        if (!inner)
            return std::nullopt;
        return std::optional<T>(std::move(*inner));
    }
};

// One settings key: its name in the file, its type and its default. Keys are
// declared once, in the key list of their area, and read and written only
// through SettingsStore.
template <typename T> struct SettingsKey {
    using ValueType = T;
    QString name;
    T defaultValue;
    const char* doc = "";
};
