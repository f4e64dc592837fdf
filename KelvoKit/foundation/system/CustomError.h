// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <stdexcept>

#include <QString>

// A failure of the public address lookup. Its what() is the text users see.
class CustomError final : public std::runtime_error
{
public:
    enum class Kind {
        error, // the request failed; the underlying error says why
        noData, // "No data response."
        undecodeable, // "Data undecodeable."
    };

    static CustomError error(std::exception_ptr underlying);
    static CustomError noData();
    static CustomError undecodeable();

    Kind kind() const { return m_kind; }
    // The underlying error (error only).
    std::exception_ptr underlying() const { return m_underlying; }
    QString errorDescription() const { return QString::fromUtf8(what()); }

private:
    CustomError(Kind kind, const QString& description, std::exception_ptr underlying);

    Kind m_kind;
    std::exception_ptr m_underlying;
};
