// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QSet>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "interface/theme/AppearanceExt.h"
#include "interface/theme/Color.h"
#include "interface/theme/ThemePalette.h"
#include "support/SandboxTest.h"

TEST(ColorTest, HexTextTrimsAndReadsByLength)
{
    const struct {
        const char* text;
        QRgb expected; // AARRGGBB
    } cases[] = {
        { "#abc", 0xFFAABBCC },
        { "aabbcc", 0xFFAABBCC },
        { "80FF0000", 0x80FF0000 }, // alpha first
        { "  #123456 ", 0xFF123456 }, // spaces and "#" go at both ends
        { "#123456!!", 0xFF123456 },
        { "12345", 0x01010100 }, // any other length
        { "", 0x01010100 },
        { "#1234567890", 0x01010100 },
        { "12g", 0xFF001122 }, // scanned up to the first other character: 0x12
        { "xyz", 0xFF000000 }, // nothing scanned: 0
        { "ÄBC", 0xFF000000 }, // letters of any script are kept, and count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = Color(QString::fromUtf8(c.text)).toQColor();
        EXPECT_EQ(color.rgba(), c.expected) << color.name(QColor::HexArgb).toStdString();
    }
    // #abc and aabbcc are the same colour, component for component.
    EXPECT_EQ(Color(QStringLiteral("#abc")), Color(QStringLiteral("aabbcc")));
    EXPECT_DOUBLE_EQ(Color(QStringLiteral("80FF0000")).nsColor().alphaComponent(), 128.0 / 255.0);
}

TEST(ColorTest, RandomColoursAreOpaqueAndVary)
{
    QSet<QRgb> seen;
    for (int i = 0; i < 20; ++i) {
        const NSColor color = Color::random().nsColor();
        for (const double component : { color.redComponent(), color.greenComponent(), color.blueComponent() }) {
            EXPECT_GE(component, 0.0);
            EXPECT_LE(component, 1.0);
        }
        EXPECT_EQ(color.alphaComponent(), 1.0);
        seen.insert(color.toQColor().rgba());
    }
    EXPECT_GT(seen.size(), 15);
}

TEST(ColorTest, GradientRunsFromTheColourAtTheBottomToALighterTop)
{
    const QLinearGradient gradient = Color(NSColor(0.5, 0.0, 0.0, 1.0)).linearGradient();
    EXPECT_EQ(gradient.coordinateMode(), QGradient::ObjectBoundingMode);
    EXPECT_EQ(gradient.start(), QPointF(0, 1));
    EXPECT_EQ(gradient.finalStop(), QPointF(0, 0));
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_EQ(gradient.stops().at(0).second, NSColor(0.5, 0.0, 0.0, 1.0).toQColor());
    EXPECT_EQ(gradient.stops().at(1).second, NSColor(0.56, 0.12, 0.12, 1.0).toQColor());
}

// The tests change the application palette and the kit's selector
// background, which the whole process shares: each gets them back as they
// were.
class ColorThemeTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_palette = QApplication::palette();
        m_msysbg = Color::MSysBG();
    }
    void TearDown() override
    {
        Color::setMSysBG(m_msysbg);
        QApplication::setPalette(m_palette);
        SandboxTest::TearDown();
    }

private:
    QPalette m_palette;
    Color m_msysbg;
};

// With the key false or never set every theme colour is dark, whatever the
// desktop says; true makes it light. Text variants are read once.
TEST_F(ColorThemeTest, ThemeColoursFollowTheKey)
{
    SettingsStore& store = SettingsStore::standard();
    const Color fromColours(NSColor(1, 1, 1, 1), NSColor(0, 0, 0, 1));
    const Color fromTexts(QStringLiteral("#ff0000"), QStringLiteral("#0000ff"));
    const Color lightText(QStringLiteral("#00ff00"), NSColor(0, 0, 0, 1));
    const Color darkText(NSColor(1, 1, 1, 1), QStringLiteral("#00ff00"));
    const Color fromColors(Color(QStringLiteral("#112233")), Color(QStringLiteral("#445566")));

    const auto check = [&](bool light) {
        SCOPED_TRACE(light);
        EXPECT_EQ(AppearanceExt::isLightModeNow(), light);
        EXPECT_EQ(AppearanceExt::isDarkModeNow(), !light);
        EXPECT_EQ(fromColours.toQColor(), light ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_EQ(fromTexts.toQColor(), light ? QColor(Qt::red) : QColor(Qt::blue));
        EXPECT_EQ(lightText.toQColor(), light ? QColor(Qt::green) : QColor(Qt::black));
        EXPECT_EQ(darkText.toQColor(), light ? QColor(Qt::white) : QColor(Qt::green));
        EXPECT_EQ(fromColors.toQColor(), light ? QColor(0x112233) : QColor(0x445566));
        EXPECT_EQ(Color::MSysBG().toQColor(), light ? QColor(0xCCCCCC) : QColor(Qt::black));
    };
    QApplication::setPalette(ThemePalette::light()); // the desktop is light; the key still rules
    check(false);
    store.set(KelvoKeys::colorSchemeLight, true);
    check(true);
    store.set(KelvoKeys::colorSchemeLight, false);
    check(false);

    Color::setMSysBG(Color(QStringLiteral("#336699")));
    EXPECT_EQ(Color::MSysBG().toQColor(), QColor(0x336699));
}

TEST_F(ColorThemeTest, ControlBackgroundIsThePaletteBaseWhenPainted)
{
    const Color background = Color::controlBackgroundColor();
    QApplication::setPalette(ThemePalette::dark());
    EXPECT_EQ(background.toQColor(), ThemePalette::dark().color(QPalette::Base));
    QApplication::setPalette(ThemePalette::light());
    EXPECT_EQ(background.toQColor(), QColor(Qt::white));
    EXPECT_EQ(Color::controlBackgroundColor(), background); // made once
}
