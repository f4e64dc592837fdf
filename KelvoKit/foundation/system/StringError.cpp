// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringError.h"

// Gives the base class a UTF-8 copy and keeps the QString.
StringError::StringError(const QString& text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{
}
