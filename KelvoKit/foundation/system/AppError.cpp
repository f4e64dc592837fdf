// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppError.h"

// The base class keeps a UTF-8 copy for what().
AppError::AppError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}
