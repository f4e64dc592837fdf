// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include "interface/symbols/Symbols.h"
#include "interface/theme/ThemePalette.h"

namespace
{

// The pixels of the image that are close to the colour.
int pixelsOf(const QImage& image, QColor color)
{
    // The count feeds thresholds in the tests below, which compare how much of an icon is in one
    // colour.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Half-transparent pixels at a glyph's smoothed edges are left out by the alpha limit,
            // and a difference below 40 in each channel leaves room for blending and rounding.
            if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40
                && std::abs(c.blue() - color.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

// Every symbol name the views use is in the table, and its glyph is one the
// bundled font really has (not a fallback font's).
TEST(SymbolsTest, EveryNameHasAGlyphOfTheFont)
{
    // The list is compared whole with Symbols::names(), so order counts as well as content. It is
    // sorted ascending, and a symbol added to the table needs its line here at the same place.
    const QStringList used = {
        QStringLiteral("arrow.right.circle"),
        QStringLiteral("arrow.uturn.backward"),
        QStringLiteral("brain.head.profile"),
        QStringLiteral("checkmark"),
        QStringLiteral("checkmark.seal.fill"),
        QStringLiteral("chevron.right"),
        QStringLiteral("delete.left"),
        QStringLiteral("doc.badge.gearshape"),
        QStringLiteral("exclamationmark.icloud"),
        QStringLiteral("exclamationmark.triangle.fill"),
        QStringLiteral("eye"),
        QStringLiteral("filemenu.and.cursorarrow"),
        QStringLiteral("folder"),
        QStringLiteral("gear"),
        QStringLiteral("gearshape"),
        QStringLiteral("icloud.and.arrow.down"),
        QStringLiteral("info.circle"),
        QStringLiteral("photo"),
        QStringLiteral("plus"),
        QStringLiteral("plus.app"),
        QStringLiteral("plus.rectangle"),
        QStringLiteral("plus.viewfinder"),
        QStringLiteral("sparkles.rectangle.stack"),
        QStringLiteral("trash"),
    };
    EXPECT_EQ(Symbols::names(), used);

    const QFont font = Symbols::font(16);
    // QFontInfo reports the font that was really matched, where QFont::family() would only repeat
    // the one asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("FontAwesome"));
    const QFontMetrics metrics(font);
    for (const QString& name : used) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<char32_t> glyph = Symbols::glyph(name);
        // Stops here on a missing name, since the lines below dereference the optional.
        ASSERT_TRUE(glyph.has_value());
        // The UCS-4 form takes a whole code point, so glyphs above U+FFFF are looked up correctly
        // too.
        EXPECT_TRUE(metrics.inFontUcs4(*glyph));
        EXPECT_GT(metrics.horizontalAdvance(QString::fromUcs4(&*glyph, 1)), 0);
    }
    // Unknown names give an empty optional, and "Trash" against "trash" shows that case matters.
    EXPECT_EQ(Symbols::glyph(QStringLiteral("no.such.symbol")), std::nullopt);
    EXPECT_EQ(Symbols::glyph(QStringLiteral("Trash")), std::nullopt);
}

// Icons draw at any size; without a colour they take the palette's text
// colour of the moment they are drawn; unknown names give no icon.
TEST(SymbolsTest, IconsFollowThePaletteWhenDrawn)
{
    EXPECT_TRUE(Symbols::icon(QStringLiteral("no.such.symbol")).isNull());

    // This one icon is kept across both palette changes, so a colour fixed when the icon was made
    // would fail the light half.
    const QIcon plain = Symbols::icon(QStringLiteral("info.circle"));
    ASSERT_FALSE(plain.isNull());
    QApplication::setPalette(ThemePalette::dark());
    const QColor darkText = ThemePalette::dark().color(QPalette::WindowText);
    EXPECT_GT(pixelsOf(plain.pixmap(32, 32).toImage(), darkText), 100);
    QApplication::setPalette(ThemePalette::light());
    const QColor lightText = ThemePalette::light().color(QPalette::WindowText);
    EXPECT_GT(pixelsOf(plain.pixmap(32, 32).toImage(), lightText), 100);
    // No dark text colour may remain, which also catches a pixmap cached from the dark drawing at
    // the same size.
    EXPECT_EQ(pixelsOf(plain.pixmap(32, 32).toImage(), darkText), 0);
    // Twice the side is four times the area, so the threshold grows from 100 to 400 pixels.
    EXPECT_GT(pixelsOf(plain.pixmap(64, 64).toImage(), lightText), 4 * 100);

    const QIcon tinted = Symbols::icon(QStringLiteral("checkmark"), Color(QStringLiteral("#00c000")));
    EXPECT_GT(pixelsOf(tinted.pixmap(32, 32).toImage(), QColor(0, 0xC0, 0)), 50);
    // The disabled mode wins over the given green. The light palette set above is still the
    // application's, so its disabled text colour is the one expected.
    const QColor disabled = ThemePalette::light().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_GT(pixelsOf(tinted.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), disabled), 50);
}
