// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

// A failure to read, decode, encode or write an image. The message is the
// text users see (what() holds it in UTF-8).
class ImageError final : public std::runtime_error
{
public:
    explicit ImageError(const QString& message);

    QString message() const { return m_message; }

private:
    QString m_message;
};
