// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>

#include "foundation/identity/KelvoKit.h"
#include "interface/symbols/DevIcons.h"
#include "interface/symbols/FileIcons.h"
#include "interface/imageview/GifImage.h"
#include "support/SandboxTest.h"

namespace
{

// Checks how a file name becomes an icon glyph and how widgets draw it. A name leads by its
// extension to a definition key, and the key to a font, character and colour; this is tried first
// on the shipped theme, then on a small JSON theme with broken entries. The widget tests follow
// the same glyphs into labels and DevIcons. The last tests cover GifImage, which plays a named
// picture and prints a diagnostic line when the name is not found.
QString glyphText(char32_t code) { return QString::fromUcs4(&code, 1); }

// #d28445 lightened by 0.1 per component.
const NSColor defaultColour = NSColor::hex(QStringLiteral("#d28445"), 1.0).lighter(0.1);

// Text that does not parse gives an empty object, so a slip in the JSON shows up as missing glyphs
// and not as a parse error.
QJsonObject themeOf(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

} // namespace

// The shipped theme: extensions as written, case and all; everything else
// is "_file", the octicons page glyph in the default colour.
TEST(FileIconsTest, ShippedThemeByFileName)
{
    const FileIcons& icons = FileIcons::shared();
    // Stops here if the theme did not load, instead of failing on the cases below.
    ASSERT_FALSE(icons.jsonMap().isEmpty());
    const struct {
        const char* fileName;
        char32_t glyph;
        const char* family;
        // The size after the font's own scale, with 12 asked for: octicons, FontAwesome and mfixx
        // keep 12, while file-icons and DevOpicons get 12 / 1.2 = 10.
        double size;
    } cases[] = {
        { "photo.png", 0xF012, "octicons", 12 },
        { "/some/folder/photo.jpeg", 0xF012, "octicons", 12 },
        { "SCAN.PNG", 0xF012, "octicons", 12 }, // listed in capitals too
        { "scan.Png", 0xF011, "octicons", 12 }, // not this spelling: "_file"
        { "paper.pdf", 0xF1C1, "FontAwesome", 12 },
        { "archive.tar.gz", 0xF013, "octicons", 12 },
        { "app.ts", 0x2A6, "file-icons", 10 }, // "fi" draws at size / 1.2
        { "run.py", 0xE63C, "DevOpicons", 10 },
        { "main.cpp", 0xF10B, "mfixx", 12 },
        { "README", 0xF011, "octicons", 12 }, // no extension
        { "notes.", 0xF011, "octicons", 12 },
        { "model.unknown", 0xF011, "octicons", 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::optional<FileIconGlyph> glyph = icons.glyph(QString::fromLatin1(c.fileName), 12);
        // The optional is dereferenced next, so a missing glyph has to end the test.
        ASSERT_TRUE(glyph.has_value());
        EXPECT_EQ(glyph->glyph, glyphText(c.glyph));
        EXPECT_EQ(glyph->family, QString::fromLatin1(c.family));
        EXPECT_DOUBLE_EQ(glyph->size, c.size);
    }
    EXPECT_EQ(icons.glyph(QStringLiteral("README"), 12)->color, defaultColour);
    EXPECT_EQ(icons.glyph(QStringLiteral("a.pdf"), 12)->color.hexString(),
        NSColor::hex(QStringLiteral("#e8453c"), 1.0).lighter(0.1).hexString());
}

// Broken or partial themes: the glyph rules and their fallbacks.
TEST(FileIconsTest, ThemeRulesAndFallbacks)
{
    // An object of its own, so that the broken theme does not replace the one in shared().
    FileIcons icons;
    // The raw string keeps both backslashes and JSON reads the pair as one, so the theme holds
    // \e63c. Extension "h" names a definition that is left out on purpose.
    icons.setJsonMap(themeOf(R"({
        "fileExtensions": { "a": "good", "b": "badCode", "c": "lone", "d": "surrogate", "e": "big",
                            "f": "plain", "g": 42, "h": "missing", "i": "custom" },
        "iconDefinitions": {
            "good": { "fontId": "devicons", "fontCharacter": "\\e63c", "fontColor": "#000000" },
            "badCode": { "fontId": "fa", "fontCharacter": "\\zz", "fontColor": "#ff0000" },
            "lone": { "fontId": "fa", "fontCharacter": "\\" },
            "surrogate": { "fontId": "mf", "fontCharacter": "\\d800" },
            "big": { "fontId": "fi", "fontCharacter": "\\110000" },
            "plain": { "fontId": "fa", "fontCharacter": "x" },
            "": { "fontId": "fa", "fontCharacter": "\\f011" },
            "custom": { "fontId": "Some Family", "fontCharacter": "\\f015", "fontColor": "" }
        }
    })"));
    // Four codes are unusable, each for its own reason: \zz has no hex digits, a lone backslash
    // has nothing after it, d800 is a surrogate, and 110000 is one past the last code point,
    // 10FFFF.
    const struct {
        const char* fileName;
        QString glyph;
        const char* family;
    } cases[] = {
        { "x.a", glyphText(0xE63C), "DevOpicons" },
        { "x.b", glyphText(0xF011), "octicons" }, // unparsable: octicons U+F011, whatever the font
        { "x.c", glyphText(0xF011), "octicons" },
        { "x.d", glyphText(0xF011), "octicons" },
        { "x.e", glyphText(0xF011), "octicons" },
        { "x.f", QStringLiteral("x"), "FontAwesome" }, // used as it stands
        { "x.g", glyphText(0xF011), "FontAwesome" }, // a key that is no text is ""
        { "x.i", glyphText(0xF015), "Some Family" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::optional<FileIconGlyph> glyph = icons.glyph(QString::fromLatin1(c.fileName), 14);
        ASSERT_TRUE(glyph.has_value());
        EXPECT_EQ(glyph->glyph, c.glyph);
        EXPECT_EQ(glyph->family, QString::fromLatin1(c.family));
    }
    // Black lightened by 0.1 is 25.5 of 255 per component, which comes out as 25, hex 19.
    EXPECT_EQ(icons.glyph(QStringLiteral("x.a"), 14)->color.hexString(), QStringLiteral("#191919"));
    // Only the glyph and font fall back; the definition's own colour stays. Red is already full
    // and remains FF, the other two rise to 19.
    EXPECT_EQ(icons.glyph(QStringLiteral("x.b"), 14)->color.hexString(), QStringLiteral("#FF1919"));
    // An empty fontColor counts as none given.
    EXPECT_EQ(icons.glyph(QStringLiteral("x.i"), 14)->color, defaultColour);
    // A definition key with no definition, and no "_file" to fall back on.
    EXPECT_EQ(icons.glyph(QStringLiteral("x.h"), 14), std::nullopt);
    EXPECT_EQ(icons.glyph(QStringLiteral("x.zzz"), 14), std::nullopt);

    icons.setJsonMap({});
    EXPECT_EQ(icons.glyph(QStringLiteral("photo.png"), 14), std::nullopt);
    // The widget has no parent, so the test owns it. Without a glyph it must not be a label.
    std::unique_ptr<QWidget> empty(icons.getFileTypeIcon(QStringLiteral("photo.png"), 14, 20));
    EXPECT_EQ(qobject_cast<QLabel*>(empty.get()), nullptr);
}

TEST(FileIconsTest, IconViewsDrawTheGlyphInItsFont)
{
    std::unique_ptr<QWidget> icon(FileIcons::shared().getFileTypeIcon(QStringLiteral("run.py"), 24, 30));
    auto* label = qobject_cast<QLabel*>(icon.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), glyphText(0xE63C));
    // QFontInfo reports the font really in use, so a family that was not loaded would show up here
    // as a substitute.
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("DevOpicons"));
    // 24 / 1.2 = 20; the width below comes from the third argument and is not scaled.
    EXPECT_EQ(label->font().pixelSize(), 20);
    EXPECT_EQ(label->width(), 30);
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
        NSColor::hex(QStringLiteral("#3572a5"), 1.0).lighter(0.1).toQColor());

    const std::pair<const char*, const char*> mfixx { "main.cpp", "MFixx" };
    std::unique_ptr<QWidget> cpp(FileIcons::shared().getFileTypeIcon(QString::fromLatin1(mfixx.first), 24, 30));
    EXPECT_EQ(QFontInfo(cpp->font()).family(), QString::fromLatin1(mfixx.second)); // the family matches in any case

    // DevIcons takes the bare hex code, without the backslash used in the theme.
    DevIcons python(QStringLiteral("e63c"), 18);
    EXPECT_EQ(python.code(), QStringLiteral("e63c"));
    EXPECT_EQ(python.sChar(), glyphText(0xE63C));
    EXPECT_EQ(python.text(), glyphText(0xE63C));
    EXPECT_EQ(QFontInfo(python.font()).family(), QStringLiteral("DevOpicons"));
    // Codes that give no character: empty, not hex, a surrogate, past the last code point, and hex
    // with a prefix.
    for (const char* bad : { "", "zz", "d800", "110000", "0x41" }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(DevIcons(QString::fromLatin1(bad), 18).sChar().isEmpty());
    }
}

// Adds nothing to SandboxTest; it is there for diagnosticLines(), which the plain tests above do
// without.
class GifImageTest : public SandboxTest
{
};

TEST_F(GifImageTest, PlaysByItselfAndItsFramesChange)
{
    GifImage gif(QStringLiteral("Spinner"));
    gif.resize(48, 48);
    gif.show();
    EXPECT_TRUE(gif.isPlaying());
    const QImage first = gif.grab().toImage();
    // The spy is set up after the first grab, so the signal it waits for belongs to a later frame.
    // wait() runs the event loop that the animation needs, for at most five seconds.
    QSignalSpy frames(&gif, &GifImage::frameChanged);
    ASSERT_TRUE(frames.wait(5000));
    const QImage next = gif.grab().toImage();
    EXPECT_NE(first, next);
    EXPECT_TRUE(diagnosticLines().isEmpty());
}

TEST_F(GifImageTest, AMissingPicturePrintsAtCreationAndEveryUpdate)
{
    GifImage gif(QStringLiteral("NoSuchAnimation"));
    EXPECT_FALSE(gif.isPlaying());
    EXPECT_TRUE(gif.currentFrame().isNull());
    EXPECT_EQ(diagnosticLines(), QStringList { QStringLiteral("Cannot get image NoSuchAnimation") });
    // Setting the same name again is not skipped: it looks the picture up anew and prints a second
    // line.
    gif.setName(QStringLiteral("NoSuchAnimation"));
    EXPECT_EQ(diagnosticLines().size(), 2);

    // A found picture plays; a later missing name leaves it playing.
    gif.setName(QStringLiteral("Spinner"));
    EXPECT_TRUE(gif.isPlaying());
    // A failed lookup only prints; the picture that was found before goes on.
    gif.setName(QStringLiteral("Gone"));
    EXPECT_TRUE(gif.isPlaying());
    EXPECT_EQ(diagnosticLines().last(), QStringLiteral("Cannot get image Gone"));
}
