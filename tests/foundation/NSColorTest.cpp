// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QColor>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/image/NSColor.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

namespace
{

// Checks NSColor from the outside: colours are built from text, integer codes, components or a
// light and dark pair, then read back as components, as text and as QColor. Plain cases are tables
// of input and expected Rgba, which hasComponents compares within a small tolerance. Theme colours
// have a fixture of their own, because their value depends on a stored setting; that test builds
// the colours once, changes the setting and reads the same objects again.
struct Rgba {
    double r;
    double g;
    double b;
    double a;
};

::testing::AssertionResult hasComponents(const NSColor& color, Rgba expected)
{
    // Components are quotients such as 15 / 255.0 or sums such as 0.5 + 0.1, which doubles hold
    // inexactly, so exact equality would fail. A NaN component fails too, since its comparison is
    // false.
    const double eps = 1e-9;
    if (std::abs(color.redComponent() - expected.r) < eps && std::abs(color.greenComponent() - expected.g) < eps
        && std::abs(color.blueComponent() - expected.b) < eps && std::abs(color.alphaComponent() - expected.a) < eps)
        return ::testing::AssertionSuccess();
    // Both sets of components go into the message, because EXPECT_TRUE by itself would report a
    // bare false.
    return ::testing::AssertionFailure() << "got (" << color.redComponent() << ", " << color.greenComponent() << ", "
                                         << color.blueComponent() << ", " << color.alphaComponent() << ") expected ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a
                                         << ")";
}

} // namespace

// The digits are read as a single hexadecimal number and its low 24 bits give the channels, so
// "FFF" is 0x000FFF: red 0x00, green 0x0F, blue 0xFF. Text that fails to parse, is negative or
// exceeds the signed 64-bit range gives black, while the alpha argument still applies, as "#" with
// 0.5 shows.
TEST(NSColorTest, HexTextReadsTheLastSixDigitsOfOneSignedNumber)
{
    const struct {
        const char* text;
        double alpha;
        Rgba expected;
    } cases[] = {
        { "#ff0000", 1.0, { 1, 0, 0, 1 } },
        { "ff0000", 1.0, { 1, 0, 0, 1 } },
        { "#FFF", 1.0, { 0, 15 / 255.0, 1, 1 } }, // three digits are not expanded
        { "FFF", 1.0, { 0, 15 / 255.0, 1, 1 } },
        { "80112233", 1.0, { 0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 1 } }, // first two ignored
        { "7FFFFFFFFFFFFFFF", 1.0, { 1, 1, 1, 1 } }, // the largest signed 64-bit value
        { "8000000000000000", 1.0, { 0, 0, 0, 1 } }, // one past it
        { "##ff0000", 1.0, { 0, 0, 0, 1 } }, // only one "#" is dropped
        { " #fff", 1.0, { 0, 0, 0, 1 } },
        { "0xff", 1.0, { 0, 0, 0, 1 } },
        { "-ff", 1.0, { 0, 0, 0, 1 } },
        { "", 1.0, { 0, 0, 0, 1 } },
        { "#", 0.5, { 0, 0, 0, 0.5 } },
        { "#00ff00", 1.5, { 0, 1, 0, 1 } }, // alpha clamped
        { "#00ff00", -0.2, { 0, 1, 0, 0 } },
    };
    for (const auto& c : cases) {
        // Names the input in a failure, since all cases share the one assertion below.
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(hasComponents(NSColor::hex(QString::fromLatin1(c.text), c.alpha), c.expected));
    }
}

TEST(NSColorTest, CodesAndIntegerComponents)
{
    EXPECT_TRUE(hasComponents(NSColor::hexCode(0x12ABEF, 0.25), { 0x12 / 255.0, 0xAB / 255.0, 0xEF / 255.0, 0.25 }));
    // Bits above the low 24 are dropped: the leading 0xFF becomes neither red nor alpha, which
    // comes from the second argument.
    EXPECT_TRUE(hasComponents(NSColor::hexCode(0xFF000000, 1.0), { 0, 0, 0, 1 }));
    EXPECT_TRUE(hasComponents(NSColor::rgb(255, 51, 0), { 1, 0.2, 0, 1 }));
    // Integers are divided by 255 and kept as they are: 510 becomes 2 and -255 becomes -1.
    // Clamping waits until the colour is printed or painted.
    EXPECT_TRUE(hasComponents(NSColor::rgb(510, -255, 0, 0.5), { 2, -1, 0, 0.5 })); // not clamped
    EXPECT_TRUE(hasComponents(NSColor::shadesOfGrey(102), { 0.4, 0.4, 0.4, 1 }));
    // The call replaces the alpha and leaves the three colour channels alone.
    EXPECT_TRUE(hasComponents(NSColor::rgb(255, 0, 0).alpha(0.3), { 1, 0, 0, 0.3 }));
}

// The three forms differ in field order. hexString puts alpha last, hexStringSubtitle puts it
// first, and both omit it for an opaque colour. The export form is alpha, blue, green, red with
// alpha inverted, so opaque is 00 and fully transparent is FF. Channels truncate: 0.25 * 255 =
// 63.75 prints as 3F. At alpha 0.5 the inverted value is again 127.5 and prints 7F, whereas 255 -
// 127 would give 80.
TEST(NSColorTest, TextFormsTruncateAndOrderTheirFields)
{
    const struct {
        NSColor color;
        const char* hex;
        const char* subtitle;
        const char* exportSubtitle;
    } cases[] = {
        { NSColor(1, 0, 0, 1), "#FF0000", "#FF0000", "&H000000FF&" },
        { NSColor(1, 0, 0, 0.5), "#FF00007F", "#7FFF0000", "&H7F0000FF&" },
        { NSColor(0.5, 0.25, 1, 1), "#7F3FFF", "#7F3FFF", "&H00FF3F7F&" },
        { NSColor(0, 0, 1, 0), "#0000FF00", "#000000FF", "&HFFFF0000&" },
        // Components beyond 0 to 1 print clamped, as an sRGB conversion gives them.
        { NSColor::rgb(300, -20, 128), "#FF0080", "#FF0080", "&H008000FF&" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.hexString(), QString::fromLatin1(c.hex));
        EXPECT_EQ(c.color.hexStringSubtitle(), QString::fromLatin1(c.subtitle));
        EXPECT_EQ(c.color.hexStringExportSubtitle(), QString::fromLatin1(c.exportSubtitle));
    }
    // Where QColor rounds half a channel up, the text truncates it.
    EXPECT_EQ(QColor::fromRgbF(1, 0, 0, 0.5).alpha(), 128);
}

TEST(NSColorTest, LighterDarkerAndOffset)
{
    // The amount is added to each colour channel and the sum stops at 1: 0.95 + 0.1 becomes 1.0.
    // Alpha stays at 0.4.
    EXPECT_TRUE(hasComponents(NSColor(0.95, 0.5, 0.0, 0.4).lighter(0.1), { 1.0, 0.6, 0.1, 0.4 }));
    EXPECT_TRUE(hasComponents(NSColor(0.05, 0.5, 1.0, 1).darker(0.1), { 0.0, 0.4, 0.9, 1 }));
    // Unlike lighter, offset moves components towards 1 by a share of the distance left, alpha
    // included. Here the share is half: 0.5 goes to 0.75, 0.0 to 0.5, and 1.0 has nowhere to go.
    EXPECT_TRUE(hasComponents(NSColor(0.5, 0.0, 1.0, 0.5).offset(0.25), { 0.75, 0.5, 1.0, 0.75 }));
    EXPECT_TRUE(hasComponents(NSColor(0.2, 0.2, 0.2, 1).offset(0), { 0.2, 0.2, 0.2, 1 }));
    EXPECT_TRUE(hasComponents(NSColor(0.2, 0.2, 0.2, 1).offset(2), { 1, 1, 1, 1 })); // fraction at most 1
}

TEST(NSColorTest, ToQColorClampsForPainting)
{
    // 300 / 255 is above 1 and -20 / 255 is below 0, so painting gets 255 and 0 although the
    // NSColor keeps the unclamped values.
    EXPECT_EQ(NSColor::rgb(300, -20, 255).toQColor(), QColor(255, 0, 255));
    EXPECT_EQ(NSColor::hex(QStringLiteral("#336699"), 1.0).toQColor(), QColor(0x33, 0x66, 0x99));
    EXPECT_TRUE(hasComponents(NSColor::fromQColor(QColor(255, 0, 0)), { 1, 0, 0, 1 }));
}

// Theme colours consult the settings store, so their test runs on the sandbox fixture, unlike the
// plain tests above.
class NSColorThemeTest : public SandboxTest
{
};

// Theme colours follow the stored key at every resolution: false or never
// set is dark, true is light. Operations on them stay live.
TEST_F(NSColorThemeTest, ThemeColoursChooseByTheKeyAtEachResolution)
{
    SettingsStore& store = SettingsStore::standard();
    // The first argument is the light colour, the second the dark one.
    const NSColor pair = NSColor::theme(NSColor(1, 1, 1, 1), NSColor(0, 0, 0, 1));
    const NSColor texts = NSColor::theme(QStringLiteral("#ff0000"), QStringLiteral("0000ff"));
    const NSColor mixed = NSColor::theme(QStringLiteral("#00ff00"), NSColor(0.5, 0.5, 0.5, 1));
    const NSColor mixed2 = NSColor::theme(NSColor(0.5, 0.5, 0.5, 1), QStringLiteral("#00ff00"));
    const NSColor codes = NSColor::theme(0xFF0000, 0x00FF00, 0.5);
    // Derived before the loop changes the setting, so these two show that an operation on a theme
    // colour yields another theme colour instead of freezing the current choice.
    const NSColor faded = pair.alpha(0.5);
    const NSColor lighter = pair.lighter(0.1);
    EXPECT_TRUE(pair.isDynamic());
    EXPECT_FALSE(NSColor::isLightScheme());

    // Going back to false after true catches a colour that keeps its first or latest resolution.
    for (const bool light : { false, true, false }) {
        SCOPED_TRACE(light);
        store.set(KelvoKeys::colorSchemeLight, light);
        EXPECT_EQ(NSColor::isLightScheme(), light);
        EXPECT_EQ(pair.hexString(), light ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"));
        EXPECT_EQ(texts.hexString(), light ? QStringLiteral("#FF0000") : QStringLiteral("#0000FF"));
        EXPECT_EQ(mixed.hexString(), light ? QStringLiteral("#00FF00") : QStringLiteral("#7F7F7F"));
        EXPECT_EQ(mixed2.hexString(), light ? QStringLiteral("#7F7F7F") : QStringLiteral("#00FF00"));
        EXPECT_EQ(codes.hexString(), light ? QStringLiteral("#FF00007F") : QStringLiteral("#00FF007F"));
        EXPECT_EQ(faded.hexString(), light ? QStringLiteral("#FFFFFF7F") : QStringLiteral("#0000007F"));
        // The amount is applied to the chosen side: white stays clamped at 1, black rises to 0.1.
        EXPECT_TRUE(hasComponents(lighter, light ? Rgba { 1, 1, 1, 1 } : Rgba { 0.1, 0.1, 0.1, 1 }));
        EXPECT_EQ(pair.toQColor(), light ? QColor(Qt::white) : QColor(Qt::black));
    }
    // With the key removed the colour falls back to dark, as it did before anything was stored.
    store.remove(KelvoKeys::colorSchemeLight.name);
    EXPECT_EQ(pair.hexString(), QStringLiteral("#000000"));
    EXPECT_EQ(pair, pair);
    // Equality does not look at the resolved colour: two themes built from equal parts compare
    // unequal, while a theme equals itself.
    EXPECT_FALSE(pair == NSColor::theme(NSColor(1, 1, 1, 1), NSColor(0, 0, 0, 1)));
}
