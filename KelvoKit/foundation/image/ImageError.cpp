// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageError.h"

// Keeps the message twice: as UTF-8 for what() and as the QString for message().
ImageError::ImageError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}
