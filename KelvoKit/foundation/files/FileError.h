// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <system_error>

#include <QString>

// A failed file operation; what() is the text users see, naming the item.
class FileError final : public std::runtime_error
{
public:
    explicit FileError(const QString& message);

    // "The file “name” doesn’t exist."
    static FileError noSuchItem(const QString& path);
    // "Could not <action> “path”: <reason>."
    static FileError failed(const QString& action, const QString& path, const QString& reason);
    static FileError failed(const QString& action, const QString& path, const std::error_code& code);
};
