// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorText.h"

// Turns exceptions into user text. An exception_ptr cannot be inspected directly, so its exception
// is thrown again and caught by type.
QString localizedDescription(const std::exception& error) { return QString::fromUtf8(error.what()); }

QString localizedDescription(const std::exception_ptr& error)
{
    // rethrow_exception() must not be given a null pointer.
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return localizedDescription(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
