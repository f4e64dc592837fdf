// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThemePalette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "foundation/system/SystemAppearance.h"

namespace
{

// The colours of one look. Text is slightly softer than pure black or white,
// as on the desktops the program's pictures come from. The placeholder is
// the faint text of secondary lines (captions, tips, sizes): it keeps a
// contrast of at least 4.5:1 on the window, the lists and the window tinted
// with the border colour, so it stays readable.
struct Scheme {
    QRgb window;
    QRgb text;
    QRgb base;
    QRgb alternateBase;
    QRgb button;
    QRgb light;
    QRgb midlight;
    QRgb mid;
    QRgb dark;
    QRgb shadow;
    QRgb highlight;
    QRgb link;
    QRgb linkVisited;
    QRgb toolTipBase;
    QRgb placeholder;
    QRgb disabledText;
    QRgb brightText;
};

constexpr Scheme lightScheme {
    0xFFECECEC, // window
    0xFF1D1D1F, // text
    0xFFFFFFFF, // base
    0xFFF4F4F5, // alternate base
    0xFFF7F7F7, // button
    0xFFFFFFFF, // light
    0xFFF2F2F2, // midlight
    0xFFC4C4C6, // mid
    0xFF9E9EA0, // dark
    0xFF6E6E70, // shadow
    0xFF007AFF, // highlight
    0xFF0068DA, // link
    0xFF7A3EC8, // visited link
    0xFFFFFFE6, // tool tip
    0xFF58585D, // placeholder
    0xFFA3A3A6, // disabled text
    0xFFFF3B30, // bright text
};

constexpr Scheme darkScheme {
    0xFF323232, // window
    0xFFE6E6E6, // text
    0xFF1E1E1E, // base
    0xFF262626, // alternate base
    0xFF4A4A4A, // button
    0xFF5E5E5E, // light
    0xFF545454, // midlight
    0xFF3A3A3A, // mid
    0xFF1A1A1A, // dark
    0xFF000000, // shadow
    0xFF0A84FF, // highlight
    0xFF419CFF, // link
    0xFFB987FF, // visited link
    0xFF3C3C3C, // tool tip
    0xFFA0A0A5, // placeholder
    0xFF737376, // disabled text
    0xFFFF453A, // bright text
};

QPalette paletteOf(const Scheme& s)
{
    QPalette p(QColor::fromRgba(s.button), QColor::fromRgba(s.window));
    const auto all = [&p](QPalette::ColorRole role, QRgb rgb) { p.setColor(role, QColor::fromRgba(rgb)); };
    all(QPalette::Window, s.window);
    all(QPalette::WindowText, s.text);
    all(QPalette::Base, s.base);
    all(QPalette::AlternateBase, s.alternateBase);
    all(QPalette::ToolTipBase, s.toolTipBase);
    all(QPalette::ToolTipText, s.text);
    all(QPalette::PlaceholderText, s.placeholder);
    all(QPalette::Text, s.text);
    all(QPalette::Button, s.button);
    all(QPalette::ButtonText, s.text);
    all(QPalette::BrightText, s.brightText);
    all(QPalette::Light, s.light);
    all(QPalette::Midlight, s.midlight);
    all(QPalette::Mid, s.mid);
    all(QPalette::Dark, s.dark);
    all(QPalette::Shadow, s.shadow);
    all(QPalette::Highlight, s.highlight);
    all(QPalette::HighlightedText, 0xFFFFFFFF);
    all(QPalette::Link, s.link);
    all(QPalette::LinkVisited, s.linkVisited);
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText }) {
        p.setColor(QPalette::Disabled, role, QColor::fromRgba(s.disabledText));
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor::fromRgba(s.mid));
    return p;
}

const QString fusion = QStringLiteral("Fusion");

} // namespace

QPalette ThemePalette::light()
{
    static const QPalette palette = paletteOf(lightScheme);
    return palette;
}

QPalette ThemePalette::dark()
{
    static const QPalette palette = paletteOf(darkScheme);
    return palette;
}

void ThemePalette::applyToApplication(bool isLight)
{
    SystemAppearance::keepPlatformPalette();
    if (QApplication::style()->name().compare(fusion, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(fusion));
    QApplication::setPalette(forScheme(isLight));
    // Qt posts the change to each widget; deliver it now, so that every
    // window has its new palette when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

bool ThemePalette::isApplicationLight()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Window) == light().color(QPalette::Window);
}
