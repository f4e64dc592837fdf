// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QtGlobal>

class QColor;

// A colour of the interface kit: red, green, blue and alpha as doubles in
// the sRGB space, or a dynamic colour whose value is computed each time it
// is resolved (theme colours choose their light or dark variant then).
//
// The components stay doubles, not QColor, because the hexadecimal texts
// truncate component x 255.999999 (0.5 prints as 7F) while QColor keeps
// 16-bit channels that round. Convert with toQColor() only to paint.
// Components outside 0 to 1 (rgb() does not clamp) are kept until the colour
// is printed or painted; both clamp them.
//
// Theme colours read the library's "color_scheme_light" setting at every
// resolution: true chooses the light variant, false or no stored value the
// dark one. The system appearance plays no part. Operations on a dynamic
// colour (alpha, lighter, darker, offset) give dynamic colours that apply
// the operation to the value of the moment; the text forms and the
// component reads resolve at the call.
//
// Values are immutable and cheap to copy. Resolving reads the settings store
// and may run on any thread; a dynamic colour made from a provider runs that
// provider on the resolving thread.
class NSColor final
{
public:
    using Provider = std::function<NSColor()>;

    // Opaque black.
    NSColor() = default;
    NSColor(double red, double green, double blue, double alpha);

    // Hexadecimal text: one leading "#" dropped, "000000" put in front, the
    // whole read as a signed 64-bit hexadecimal number (any other character,
    // or a value beyond the signed 64-bit range, reads as 0); the last six
    // digits are red, green and blue. alpha is clamped to 0 to 1.
    static NSColor hex(const QString& hex, double alpha);
    // Bits 16-23 red, 8-15 green, 0-7 blue; alpha as given.
    static NSColor hexCode(quint32 hexCode, double alpha);
    // Each value divided by 255, without clamping; no alpha gives 1.
    static NSColor rgb(int red, int green, int blue, std::optional<double> alpha = std::nullopt);
    static NSColor shadesOfGrey(int value);
    static NSColor white() { return { 1.0, 1.0, 1.0, 1.0 }; }
    static NSColor black() { return { 0.0, 0.0, 0.0, 1.0 }; }
    // The nearest value of a painted colour.
    static NSColor fromQColor(const QColor& color);

    // A colour whose value the provider gives at each resolution. The
    // provider is kept as long as any copy of the colour lives.
    static NSColor dynamic(Provider provider);
    // Theme colours: the light variant while "color_scheme_light" is true,
    // the dark one otherwise. A text variant is turned into a colour by hex()
    // with alpha 1 each time it is chosen.
    static NSColor theme(const NSColor& light, const NSColor& dark);
    static NSColor theme(const QString& light, const NSColor& dark);
    static NSColor theme(const NSColor& light, const QString& dark);
    static NSColor theme(const QString& light, const QString& dark);
    // Both variants built at once with hexCode() and the same alpha.
    static NSColor theme(quint32 lightHexCode, quint32 darkHexCode, double alpha);
    // Whether theme colours now choose their light variant.
    static bool isLightScheme();

    bool isDynamic() const { return m_provider != nullptr; }
    // The fixed colour of this moment: a dynamic colour's current value, a
    // fixed colour itself.
    NSColor resolvedColor() const;

    double redComponent() const { return resolvedColor().m_red; }
    double greenComponent() const { return resolvedColor().m_green; }
    double blueComponent() const { return resolvedColor().m_blue; }
    double alphaComponent() const { return resolvedColor().m_alpha; }

    // The same colour with its alpha replaced.
    NSColor alpha(double value) const;
    // Each of red, green and blue moved by the delta and kept within 0 to 1;
    // alpha unchanged.
    NSColor lighter(double componentDelta) const;
    NSColor darker(double componentDelta) const;
    // The colour blended toward white by 2 x by.
    NSColor offset(double by) const;
    // fraction (clamped to 0 to 1) of other mixed with the rest of this
    // colour, alpha included.
    NSColor blended(double fraction, const NSColor& other) const;

    // "#RRGGBB" when alpha is exactly 1, otherwise "#RRGGBBAA".
    QString hexString() const;
    // "#RRGGBB" when alpha is exactly 1, otherwise "#AARRGGBB".
    QString hexStringSubtitle() const;
    // Subtitle files' notation: "&H00BBGGRR&" when alpha is exactly 1,
    // otherwise "&HTTBBGGRR&" with the transparency TT = (1 - alpha).
    QString hexStringExportSubtitle() const;

    // The colour of this moment for painting, components clamped to 0 to 1.
    QColor toQColor() const;

    // Fixed colours compare their components; dynamic colours are equal
    // only to copies of themselves.
    friend bool operator==(const NSColor& a, const NSColor& b);

private:
    // The operation applied now to a fixed colour, or at each resolution to
    // a dynamic one.
    NSColor derived(const std::function<NSColor(const NSColor&)>& operation) const;

    double m_red = 0.0;
    double m_green = 0.0;
    double m_blue = 0.0;
    double m_alpha = 1.0;
    std::shared_ptr<const Provider> m_provider;
};
