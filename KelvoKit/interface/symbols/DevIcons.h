// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

// One glyph of the "DevOpicons" font, given its code point in hexadecimal
// ("e63c"), drawn verbatim at the size in pixels. A code that is not
// hexadecimal or no Unicode scalar shows nothing (sChar is empty). Main
// thread.
class DevIcons final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevIcons)

public:
    DevIcons(const QString& code, double fontSize, QWidget* parent = nullptr);

    const QString& code() const { return m_code; }
    const QString& sChar() const { return m_sChar; }
    double fontSize() const { return m_fontSize; }

private:
    QString m_code;
    QString m_sChar;
    double m_fontSize;
};
