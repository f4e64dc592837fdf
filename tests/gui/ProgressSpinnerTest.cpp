// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/system/SettingsStore.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/theme/ThemePalette.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/LightDarkViewModifier.h"

// Checks the spinner's size for each control size, that it animates only while shown, and the
// colour it paints in. Colours are read from grabbed images: headColour works out from the current
// step where the brightest spoke lies and samples the pixel there. The last test switches the
// theme in the settings store and checks that a spinner with its own colour ignores this, while
// one without follows the palette.
class ProgressSpinnerTest : public SandboxTest
{
};

TEST_F(ProgressSpinnerTest, SizesByControlSize)
{
    const std::pair<ProgressSpinner::ControlSize, int> cases[] = {
        { ProgressSpinner::ControlSize::mini, 10 },
        { ProgressSpinner::ControlSize::small, 16 },
        { ProgressSpinner::ControlSize::regular, 32 },
        { ProgressSpinner::ControlSize::large, 40 },
    };
    for (const auto& [size, side] : cases) {
        SCOPED_TRACE(side);
        ProgressSpinner spinner(size);
        EXPECT_EQ(spinner.sizeHint(), QSize(side, side));
        spinner.adjustSize();
        EXPECT_EQ(spinner.size(), QSize(side, side));
    }
}

// It turns only while shown, and each step draws the head elsewhere.
TEST_F(ProgressSpinnerTest, TurnsWhileVisible)
{
    QWidget window;
    auto* spinner = new ProgressSpinner(ProgressSpinner::ControlSize::regular, &window);
    spinner->setColor(Color(QStringLiteral("#ff0000")));
    EXPECT_FALSE(spinner->isAnimating());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(spinner->isAnimating());

    const QImage before = WidgetGrab::grab(*spinner);
    // The spy is connected before the event loop runs again, so it cannot miss the next step.
    QSignalSpy stepped(spinner, &ProgressSpinner::stepped);
    ASSERT_TRUE(stepped.wait(2000));
    EXPECT_EQ(spinner->step(), 1);
    EXPECT_NE(WidgetGrab::grab(*spinner), before);

    window.hide();
    // Hiding the parent window is enough to stop it; the spinner itself was never hidden by a
    // call.
    EXPECT_FALSE(spinner->isAnimating());
}

namespace
{

// The colour in the middle of the brightest spoke.
QColor headColour(ProgressSpinner& spinner)
{
    const QImage image = WidgetGrab::grab(spinner);
    // Step 0 gives minus a quarter turn, which points straight up because y grows downwards in an
    // image. A rising step moves the head clockwise.
    const double angle = 2.0 * std::numbers::pi * spinner.step() / ProgressSpinner::spokeCount - std::numbers::pi / 2.0;
    // Reaches 72 percent of the way from the centre to the edge. For a spinner 40 wide that is
    // 14.4, so at step 0 the spot is (20, 5.6), rounded to pixel (20, 6).
    const double radius = spinner.width() / 2.0 * 0.72;
    const QPointF at = QRectF(image.rect()).center() + QPointF(std::cos(angle), std::sin(angle)) * radius;
    return image.pixelColor(at.toPoint());
}

} // namespace

// The spokes are the colour set, or the palette's text colour of the theme
// in place when it paints.
TEST_F(ProgressSpinnerTest, PaintsInItsColourOrTheThemeText)
{
    // The spinner without a colour takes the application's palette, so the palette must follow the
    // setting before that spinner can be checked.
    LightDarkViewModifier::install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new ProgressSpinner(ProgressSpinner::ControlSize::large, &window);
    auto* green = new ProgressSpinner(ProgressSpinner::ControlSize::large, &window);
    green->setColor(Color(QStringLiteral("#00c000")));
    layout->addWidget(plain);
    layout->addWidget(green);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(WidgetGrab::near(headColour(*green), QColor(0, 0xc0, 0)));
    EXPECT_TRUE(WidgetGrab::near(headColour(*plain), ThemePalette::dark().color(QPalette::WindowText)));
    WidgetGrab::keepShot(window, QStringLiteral("spinner-dark"));

    SettingsStore::standard().set(Keys::colorSchemeLight, true);
    // Only the application's palette is waited for. Each headColour call grabs the spinner anew,
    // so it paints with the palette then in place.
    ASSERT_TRUE(waitUntil([] { return ThemePalette::isApplicationLight(); }));
    EXPECT_TRUE(WidgetGrab::near(headColour(*plain), ThemePalette::light().color(QPalette::WindowText)));
    EXPECT_TRUE(WidgetGrab::near(headColour(*green), QColor(0, 0xc0, 0)));
}
