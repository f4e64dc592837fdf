// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include <QString>

// Errors are C++ exceptions whose what() holds the UTF-8 text users see.
// This is that text, the error's localised description.
QString localizedDescription(const std::exception& error);
// The same for a caught error: "" for none, a fixed text for an exception
// that is no std::exception.
QString localizedDescription(const std::exception_ptr& error);
