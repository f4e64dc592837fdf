// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <optional>

#include <QJsonValue>
#include <QString>

#include "foundation/url/Url.h"

// A value that can be written as JSON: toJson(value), found by
// argument-dependent lookup, gives its JSON form.
template <typename T>
concept JsonEncodable = requires(const T& value)
{
    {
        toJson(value)
        } -> std::convertible_to<QJsonValue>;
};

// Reading JSON documents from files, texts and the program's resources, and
// writing values as JSON files. Any JSON value may stand at the top, not only
// objects and arrays. Any thread.
class JSONKit final
{
public:
    JSONKit() = delete;

    // The file read as text (FileKit::getContentText) and parsed; none when it
    // cannot be read or is not JSON.
    static std::optional<QJsonValue> parse(const Url& url);
    // The text parsed; none when it is not JSON.
    static std::optional<QJsonValue> parse(const QString& string);
    // The main bundle's resource "<name>.json" parsed; none when missing.
    static std::optional<QJsonValue> parseFromBundle(const QString& name);

    // Writes the value as compact JSON in UTF-8, replacing the file through
    // a temporary copy beside it. Throws FileError when it cannot be written;
    // nothing is left behind then.
    static void saveToFile(const QJsonValue& structObj, const Url& fileURL);
    template <JsonEncodable T> static void saveToFile(const T& structObj, const Url& fileURL)
    {
        saveToFile(QJsonValue(toJson(structObj)), fileURL);
    }
};
