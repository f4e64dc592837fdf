// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

// Why an update check found no answer. Its what() is the text users see.
class AppcastError final : public std::runtime_error
{
public:
    enum class Kind {
        noFeed, // no feed address is set
        unreachable, // the request got no HTTP answer (refused, timed out...)
        status, // the server answered with a status other than 2xx
        malformed, // the answer is not a feed this reader understands
    };

    static AppcastError noFeed();
    static AppcastError unreachable(const QString& cause);
    static AppcastError status(int statusCode);
    static AppcastError malformed(const QString& cause);

    Kind kind() const { return m_kind; }

private:
    AppcastError(Kind kind, const QString& message);

    Kind m_kind;
};
