// SPDX-License-Identifier: GPL-3.0-or-later
#include "Color.h"

#include <QGuiApplication>
#include <QPalette>

#include "foundation/identity/SystemRandom.h"
#include "foundation/text/Graphemes.h"
#include "foundation/text/StringEncodings.h"

namespace
{

// Letters, digits and marks of any script count as alphanumeric.
bool isAlphanumeric(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

QString trimmedToAlphanumerics(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the two ends are trimmed: "#12-34;" becomes "12-34", and the dash left inside later
    // stops scannedHex(). Text without any alphanumeric ends with begin == end and gives an empty
    // string.
    while (begin < end && !isAlphanumeric(text.at(begin)))
        ++begin;
    while (end > begin && !isAlphanumeric(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Hexadecimal digits from the start up to the first other character.
quint64 scannedHex(const QString& text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = StringExt::hexDigitValue(c);
        if (digit < 0)
            break;
        // Each digit shifts the earlier ones up by four bits: "ff" goes 0, 15, 255. Past 16 digits
        // the unsigned value wraps, but colorOfHex() reads it only for lengths 3, 6 and 8.
        value = value * 16 + quint64(digit);
    }
    return value;
}

NSColor colorOfHex(const QString& hex)
{
    const QString digits = trimmedToAlphanumerics(hex);
    const quint64 v = scannedHex(digits);
    quint64 a = 1;
    quint64 r = 1;
    quint64 g = 1;
    quint64 b = 0;
    // The length alone picks the layout, even when the scan stopped early: "12x456" has six
    // characters but v is only 0x12, which gives red 0, green 0, blue 18.
    switch (Graphemes::count(digits)) {
    case 3:
        a = 255;
        // Times 17 doubles a hexadecimal digit, as 0xD * 17 is 0xDD: "f80" gives red 255, green
        // 136, blue 0.
        r = (v >> 8) * 17;
        g = ((v >> 4) & 0xF) * 17;
        b = (v & 0xF) * 17;
        break;
    case 6:
        a = 255;
        r = v >> 16;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    case 8:
        a = v >> 24;
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    default:
        break;
    }
    return { double(r) / 255.0, double(g) / 255.0, double(b) / 255.0, double(a) / 255.0 };
}

Color& storedMSysBG()
{
    // Made on the first call, not at program start, and returned by reference so that setMSysBG()
    // can assign to it.
    static Color color(NSColor::theme(NSColor::hex(QStringLiteral("#cccccc"), 1.0), NSColor::black()));
    return color;
}

} // namespace

Color::Color(NSColor color)
    : m_color(std::move(color))
{
}

Color::Color(const QString& hex)
    : m_color(colorOfHex(hex))
{
}

Color::Color(const NSColor& light, const NSColor& dark)
    : m_color(NSColor::theme(light, dark))
{
}

Color::Color(const QString& light, const NSColor& dark)
    : Color(NSColor::hex(light, 1.0), dark)
{
}

Color::Color(const NSColor& light, const QString& dark)
    : Color(light, NSColor::hex(dark, 1.0))
{
}

Color::Color(const QString& light, const QString& dark)
    : Color(NSColor::hex(light, 1.0), NSColor::hex(dark, 1.0))
{
}

Color::Color(const Color& lightSC, const Color& darkSC)
    : Color(lightSC.nsColor(), darkSC.nsColor())
{
}

Color Color::MSysBG() { return storedMSysBG(); }

void Color::setMSysBG(const Color& color) { storedMSysBG() = color; }

Color Color::controlBackgroundColor()
{
    // Passes a function, not a colour, so the static keeps no palette value and the palette is
    // asked again whenever the colour is resolved.
    static const Color color(NSColor::dynamic([] {
        // The cast gives null both without an application object and with a plain
        // QCoreApplication, which has no palette to ask.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return NSColor::white();
        return NSColor::fromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
    }));
    return color;
}

Color Color::random()
{
    // A double holds every whole number up to 2^53 exactly, so the conversion loses nothing and
    // the highest draw gives exactly 1.0.
    constexpr double resolution = 9007199254740992.0; // 2^53
    const auto draw = [] { return double(SystemRandom::uniformUpTo2Pow53()) / resolution; };
    const double red = draw();
    const double green = draw();
    const double blue = draw();
    return Color(NSColor(red, green, blue, 1.0));
}

QLinearGradient Color::linearGradient() const
{
    constexpr double toWhite = 0.12;
    // y grows downwards, so the gradient starts at the bottom edge (y 1) and ends at the top (y
    // 0). These are fractions of the box only because of the coordinate mode set next.
    QLinearGradient gradient(0.0, 1.0, 0.0, 0.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // toQColor() fixes the colour here, so a gradient that is kept does not follow a theme change;
    // ask for a new one at each paint.
    gradient.setColorAt(0.0, m_color.toQColor());
    gradient.setColorAt(1.0, m_color.blended(toWhite, NSColor::white()).toQColor());
    return gradient;
}
