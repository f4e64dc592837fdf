// SPDX-License-Identifier: GPL-3.0-or-later
#include "NSColor.h"

#include <algorithm>
#include <limits>

#include <QColor>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/StringEncodings.h"

namespace
{

// The text as a signed 64-bit hexadecimal number; 0 for any other character
// or a value past the largest signed 64-bit integer.
qint64 signedHexValue(QStringView text)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : text) {
        const int digit = StringExt::hexDigitValue(c);
        // The limit is tested before multiplying, since signed overflow is undefined:
        // 7FFFFFFFFFFFFFFF is accepted, 8000000000000000 gives 0.
        if (digit < 0 || value > (largest - digit) / 16)
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

// Clamps to 0 to 1; a value that is not a number counts as 0.
double unitClamped(double value)
{
    // Written as a negation because every comparison with NaN is false, which sends NaN into this
    // branch too.
    if (!(value > 0.0))
        return 0.0;
    return std::min(value, 1.0);
}

} // namespace

// A colour is either fixed, described by these four components, or dynamic, with m_provider set
// and the components unused. Values are stored unclamped; toQColor() limits them at the end.
NSColor::NSColor(double red, double green, double blue, double alpha)
    : m_red(red)
    , m_green(green)
    , m_blue(blue)
    , m_alpha(alpha)
{
}

NSColor NSColor::hex(const QString& hex, double alpha)
{
    QStringView digits(hex);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    // The leading zeros do not change the value. "#FF8000" is 16744448, which splits into 255, 128
    // and 0; digits above the lowest six are dropped by the remainders, and text that is not
    // hexadecimal gives black.
    const qint64 value = signedHexValue(QString(QStringLiteral("000000") + digits));
    return { double((value / 65536) % 256) / 255.0,
        double((value / 256) % 256) / 255.0,
        double(value % 256) / 255.0,
        unitClamped(alpha) };
}

NSColor NSColor::hexCode(quint32 hexCode, double alpha)
{
    // 0x336699 gives 0.2, 0.4 and 0.6. The top eight bits are ignored; the opacity comes from
    // alpha alone.
    return { double((hexCode >> 16) & 0xFF) / 255.0,
        double((hexCode >> 8) & 0xFF) / 255.0,
        double(hexCode & 0xFF) / 255.0,
        alpha };
}

NSColor NSColor::rgb(int red, int green, int blue, std::optional<double> alpha)
{
    return { red / 255.0, green / 255.0, blue / 255.0, alpha.value_or(1.0) };
}

NSColor NSColor::shadesOfGrey(int value) { return rgb(value, value, value); }

NSColor NSColor::fromQColor(const QColor& color)
{
    // Converts other colour models, such as HSV, before the components are read.
    const QColor rgb = color.toRgb();
    return { rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF() };
}

NSColor NSColor::dynamic(Provider provider)
{
    NSColor color;
    // Copies of the colour share this one provider, which is also what operator== compares.
    color.m_provider = std::make_shared<const Provider>(std::move(provider));
    return color;
}

bool NSColor::isLightScheme() { return SettingsStore::standard().get(KelvoKeys::colorSchemeLight); }

NSColor NSColor::theme(const NSColor& light, const NSColor& dark)
{
    // The scheme is read each time the colour is resolved, not when it is made, so one stored
    // colour follows a change of the setting. Both colours are captured by value and need not
    // outlive this call.
    return dynamic([light, dark] { return (isLightScheme() ? light : dark).resolvedColor(); });
}

NSColor NSColor::theme(const QString& light, const NSColor& dark)
{
    return dynamic([light, dark] { return isLightScheme() ? hex(light, 1.0) : dark.resolvedColor(); });
}

NSColor NSColor::theme(const NSColor& light, const QString& dark)
{
    return dynamic([light, dark] { return isLightScheme() ? light.resolvedColor() : hex(dark, 1.0); });
}

NSColor NSColor::theme(const QString& light, const QString& dark)
{
    return dynamic([light, dark] { return hex(isLightScheme() ? light : dark, 1.0); });
}

NSColor NSColor::theme(quint32 lightHexCode, quint32 darkHexCode, double alpha)
{
    return theme(hexCode(lightHexCode, alpha), hexCode(darkHexCode, alpha));
}

NSColor NSColor::resolvedColor() const
{
    // A provider may itself hand back a dynamic colour; resolve until fixed.
    NSColor color = *this;
    // The chain of providers must end in a fixed colour; one that kept returning dynamic colours
    // would loop forever.
    while (color.m_provider)
        color = (*color.m_provider)();
    return color;
}

NSColor NSColor::derived(const std::function<NSColor(const NSColor&)>& operation) const
{
    // A fixed colour is worked out at once, a dynamic one each time it is resolved. Either way the
    // operation receives a fixed colour, so it may read the components directly.
    if (!m_provider)
        return operation(*this);
    return dynamic([base = *this, operation] { return operation(base.resolvedColor()); });
}

NSColor NSColor::alpha(double value) const
{
    return derived([value](const NSColor& c) { return NSColor(c.m_red, c.m_green, c.m_blue, value); });
}

NSColor NSColor::lighter(double componentDelta) const
{
    return derived([componentDelta](const NSColor& c) {
        const auto moved
            = [componentDelta](double component) { return std::max(std::min(component + componentDelta, 1.0), 0.0); };
        // Limiting each component loses information: 0.9 lightened by 0.2 becomes 1.0, and
        // darkening by 0.2 then gives 0.8. Alpha is left alone.
        return NSColor(moved(c.m_red), moved(c.m_green), moved(c.m_blue), c.m_alpha);
    });
}

NSColor NSColor::darker(double componentDelta) const { return lighter(-componentDelta); }

// The amount is doubled: 0.25 mixes in half of white(), 0.5 or more gives white() itself, and a
// negative amount becomes 0 and changes nothing.
NSColor NSColor::offset(double by) const { return blended(2.0 * by, white()); }

NSColor NSColor::blended(double fraction, const NSColor& other) const
{
    const double f = unitClamped(fraction);
    return derived([f, other](const NSColor& c) {
        // The other colour may be dynamic too, so it is resolved before its components are read.
        const NSColor o = other.resolvedColor();
        // With f at 0.25, 0.2 mixed with 1.0 gives 0.15 + 0.25 = 0.4.
        const auto mix = [f](double mine, double theirs) { return mine * (1.0 - f) + theirs * f; };
        return NSColor(
            mix(c.m_red, o.m_red), mix(c.m_green, o.m_green), mix(c.m_blue, o.m_blue), mix(c.m_alpha, o.m_alpha));
    });
}

QColor NSColor::toQColor() const
{
    const NSColor c = resolvedColor();
    // Components may lie outside 0 to 1, for example 2.0 from rgb(510, 0, 0), while fromRgbF()
    // expects that range.
    return QColor::fromRgbF(float(unitClamped(c.m_red)),
        float(unitClamped(c.m_green)),
        float(unitClamped(c.m_blue)),
        float(unitClamped(c.m_alpha)));
}

bool operator==(const NSColor& a, const NSColor& b)
{
    // Dynamic colours are equal only when they share a provider, as copies do. Two theme() calls
    // with the same arguments differ, and a dynamic colour never equals a fixed one, even if both
    // resolve alike.
    if (a.m_provider || b.m_provider)
        return a.m_provider == b.m_provider;
    return a.m_red == b.m_red && a.m_green == b.m_green && a.m_blue == b.m_blue && a.m_alpha == b.m_alpha;
}
