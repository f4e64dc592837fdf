// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

// A plain text thrown as an error: its localised description is the text
// itself, with no failure reason, recovery suggestion or help anchor.
class StringError final : public std::runtime_error
{
public:
    explicit StringError(const QString& text);

    QString text() const { return m_text; }
    QString errorDescription() const { return m_text; }

private:
    QString m_text;
};
