// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include <QString>

// Errors are C++ exceptions whose what() holds the UTF-8 text users see.
// This is that text, the error's localised description.
QString localizedDescription(const std::exception& error);
