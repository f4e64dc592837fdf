// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomError.h"

#include "foundation/system/ErrorText.h"

// Creates errors of three kinds through named factories; the constructor is private, so a kind is
// not paired with a foreign text. The description is stored as UTF-8 in runtime_error, and
// errorDescription() decodes it from there.
CustomError::CustomError(Kind kind, const QString& description, std::exception_ptr underlying)
    : std::runtime_error(description.toStdString())
    , m_kind(kind)
    , m_underlying(std::move(underlying))
{
}

CustomError CustomError::error(std::exception_ptr underlying)
{
    // Taken before the pointer is moved into the result, while it still refers to the exception.
    const QString description = localizedDescription(underlying);
    return { Kind::error, description, std::move(underlying) };
}

CustomError CustomError::noData() { return { Kind::noData, QStringLiteral("No data response."), nullptr }; }

CustomError CustomError::undecodeable()
{
    return { Kind::undecodeable, QStringLiteral("Data undecodeable."), nullptr };
}
