// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

// The library's general error: one message, which is also the text users see.
class AppError final : public std::runtime_error
{
public:
    explicit AppError(const QString& message);

    QString message() const { return m_message; }
    QString errorDescription() const { return m_message; }

private:
    QString m_message;
};
