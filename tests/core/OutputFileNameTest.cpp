// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "catalogue/RModel.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/url/Url.h"
#include "pipeline/AIKit.h"
#include "settings/Keys.h"
#include "settings/TaskOptions.h"
#include "support/SandboxTest.h"

class OutputFileNameTest : public SandboxTest
{
};

// The result name: source name, size part, scale part and extension, each
// part by its option, a part the source name already holds left out. A
// source without an extension gets the extension of the format it is
// written in (PNG for unknown types), never a bare dot.
TEST_F(OutputFileNameTest, BuildsTheResultName)
{
    struct Case {
        const char* source;
        const char* key;
        double width;
        double height;
        EnlargeOption option;
        bool sizePart;
        bool scalePart;
        bool webp;
        bool avif;
        const char* expected;
    };
    const auto x1 = EnlargeOption::enlarge1X;
    const auto x2 = EnlargeOption::enlarge2X;
    const auto x4 = EnlargeOption::enlarge4X;
    const std::vector<Case> cases = {
        { "photo.jpg", "Resr", 800, 600, x4, true, true, false, false, "photo-800x600@4x.jpg" },
        { "photo.jpg", "Resr", 800, 600, x2, true, true, false, false, "photo-800x600@2x.jpg" },
        { "photo.jpg", "Resr", 800, 600, x1, true, true, false, false, "photo-800x600@1x.jpg" },
        { "photo.jpg", "Resr", 800.9, 600.99, x4, true, false, false, false, "photo-800x600.jpg" },
        { "cat-800x600.png", "Resr", 800, 600, x4, true, true, false, false, "cat-800x600@4x.png" },
        { "pic@2x.png", "Resr", 1600, 1200, x2, true, true, false, false, "pic@2x-1600x1200.png" },
        { "photo.jpg", "u2net", 800, 600, x4, true, true, false, false, "photo-800x600.jpg" },
        { "photo.jpg", "Resr", 800, 600, x4, false, false, false, false, "photo.jpg" },
        { "photo.jpg", "Resr", 800, 600, x4, true, true, true, false, "photo-800x600@4x.webp" },
        { "photo.jpg", "Resr", 800, 600, x4, true, true, true, true, "photo-800x600@4x.avif" },
        { "photo.jpg", "Resr", 800, 600, x4, false, false, false, true, "photo.avif" },
        { "photo", "Resr", 800, 600, x4, true, true, false, false, "photo-800x600@4x.png" },
        { "photo", "u2net", 800, 600, x4, false, false, false, false, "photo.png" },
        { "photo", "u2net", 800, 600, x4, false, false, true, false, "photo.webp" },
        { "my.holiday.v2.TIFF", "pen", 10, 20, x4, true, true, false, false, "my.holiday.v2-10x20.TIFF" },
        { "Été à Paris.jpeg", "RealESRGAN_x4plus", 4, 4, x4, true, true, false, false, "Été à Paris-4x4@4x.jpeg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TaskOptions options;
        options.enlarge = c.option;
        options.nameWithSize = c.sizePart;
        options.nameWithScale = c.scalePart;
        options.webp = c.webp;
        options.avif = c.avif;
        const QString key = QString::fromLatin1(c.key);
        const RModel model(key, key + QStringLiteral(".mlmodel"), QString());
        const Url source = Url::fileURLWithPath(QStringLiteral("/pictures/") + QString::fromUtf8(c.source), false);
        EXPECT_EQ(AIKit::outputFileName(model, source, c.width, c.height, options), QString::fromUtf8(c.expected));
    }
}

// A long source name a file system takes (255 bytes at most) gives a result
// name it takes too, with room for a taken name's suffix: the source's part
// is cut, whole characters at a time, the size and scale parts and the
// extension stay.
TEST_F(OutputFileNameTest, LongNamesAreShortenedToFit)
{
    const RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QString());
    TaskOptions options;
    options.enlarge = EnlargeOption::enlarge4X;
    // ASCII, three-byte characters, characters of two UTF-16 units.
    QString emoji;
    for (int i = 0; i < 61; ++i)
        emoji += QStringLiteral("\U0001F600");
    for (const QString& stem :
        { QString(245, QLatin1Char('a')), QString(QString(81, QChar(0x5199)) + QStringLiteral("ab")), emoji }) {
        const QString source = stem + QStringLiteral(".png");
        SCOPED_TRACE(source.toStdString());
        ASSERT_LE(source.toUtf8().size(), 255);
        const QString name = AIKit::outputFileName(
            model, Url::fileURLWithPath(QStringLiteral("/pictures/") + source, false), 4000, 3000, options);
        EXPECT_LE(name.toUtf8().size(), AIKit::maxResultNameBytes);
        EXPECT_GT(name.toUtf8().size(), AIKit::maxResultNameBytes - 4);
        EXPECT_TRUE(name.endsWith(QStringLiteral("-4000x3000@4x.png")));
        const QString kept = name.chopped(QStringLiteral("-4000x3000@4x.png").size());
        EXPECT_TRUE(stem.startsWith(kept));
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_FALSE(kept.back().isHighSurrogate());
        // With the longest suffix a taken name gets, still a legal name.
        EXPECT_LE((name + QStringLiteral("_0123456789_10000")).toUtf8().size(), 255);
    }
}

// The options a task starts with are the settings of that moment.
TEST_F(OutputFileNameTest, TaskOptionsComeFromTheSettings)
{
    SettingsStore& settings = SettingsStore::standard();
    EXPECT_EQ(TaskOptions::fromSettings(settings, EnlargeOption::enlarge4X), TaskOptions());
    settings.set(Keys::sketchPenStyle, SketchPenStyle::thick);
    settings.set(Keys::sketchPenDetail, true);
    settings.set(Keys::cartoonFaceStyle, CartoonStyle::styleB);
    settings.set(Keys::resrReduceDenoise, true);
    settings.set(Keys::blurValue, 21);
    settings.set(Keys::checkboxFileWh, false);
    settings.set(Keys::checkboxFileAt, false);
    settings.set(Keys::checkboxWebp, true);
    settings.set(Keys::checkboxAvif, true);
    const TaskOptions options = TaskOptions::fromSettings(settings, EnlargeOption::enlarge2X);
    const TaskOptions expected {
        EnlargeOption::enlarge2X, SketchPenStyle::thick, true, CartoonStyle::styleB, true, 21, false, false, true, true
    };
    EXPECT_EQ(options, expected);
}
