// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include "foundation/system/SettingsStore.h"
#include "interface/imageview/ImageView.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/theme/ThemePalette.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/LightDarkViewModifier.h"
#include "views/MColor.h"
#include "views/MViews.h"

namespace
{

// White, with the border colour laid over it as views paint it.
class BorderSwatch final : public QWidget
{
public:
    explicit BorderSwatch(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    // The border colour is translucent, so a known white base is needed to make the blended result
    // predictable. It is resolved on each paint and therefore follows a theme switch.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(rect(), MColor::borderColor().toQColor());
    }
};

// The pixels of the widget near the colour.
int countNear(QWidget& widget, const QColor& color) { return WidgetGrab::count(WidgetGrab::grab(widget), color, 24); }

} // namespace

class MViewsTest : public SandboxTest
{
};

TEST_F(MViewsTest, StatusViewsAndTheBorderFollowTheTheme)
{
    LightDarkViewModifier::install();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // The factories return widgets without a parent; adding them to the row hands them to the
    // window, which deletes them.
    ProgressSpinner* spinner = MViews::progressSmall();
    ImageView* check = MViews::checkmarkGreen();
    ImageView* warning = MViews::warningYellow();
    auto* swatch = new BorderSwatch(&window);
    // The casts give the braced list one element type; with four different pointer types the loop
    // could not deduce it.
    for (QWidget* view : { static_cast<QWidget*>(spinner),
             static_cast<QWidget*>(check),
             static_cast<QWidget*>(warning),
             static_cast<QWidget*>(swatch) })
        row->addWidget(view);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(spinner->controlSize(), ProgressSpinner::ControlSize::small);
    EXPECT_EQ(spinner->size(), QSize(16, 16));
    EXPECT_EQ(check->image().symbolName(), QStringLiteral("checkmark"));
    EXPECT_EQ(warning->image().symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    // A new view on every call: a widget has one parent.
    std::unique_ptr<ProgressSpinner> another(MViews::progressSmall());
    // This extra spinner never enters a layout, so a unique_ptr has to own it.
    EXPECT_NE(another.get(), spinner);

    // Dark: 30 % black over white; the dark theme's green and yellow.
    EXPECT_TRUE(WidgetGrab::near(WidgetGrab::grab(*swatch).pixelColor(20, 20), QColor(179, 179, 179), 1));
    // Symbols cover few pixels and their edges are blended, so the check asks for more than 5
    // pixels near the colour instead of sampling one point.
    EXPECT_GT(countNear(*check, QColor(0x30, 0xD1, 0x58)), 5);
    EXPECT_GT(countNear(*warning, QColor(0xFF, 0xD6, 0x0A)), 5);

    // Light, while the window is open: 10 % black.
    SettingsStore::standard().set(Keys::colorSchemeLight, true);
    ASSERT_TRUE(waitUntil([] { return ThemePalette::isApplicationLight(); }));
    // 10 % black leaves 0.9 of 255, which is 229.5 and rounds to 230; the 30 % of the dark theme
    // leaves 178.5, hence 179 above.
    EXPECT_TRUE(WidgetGrab::near(WidgetGrab::grab(*swatch).pixelColor(20, 20), QColor(230, 230, 230), 1));
    EXPECT_GT(countNear(*check, QColor(0x34, 0xC7, 0x59)), 5);
    EXPECT_EQ(MColor::borderColor().nsColor().alphaComponent(), 0.1);
    SettingsStore::standard().set(Keys::colorSchemeLight, false);
    EXPECT_EQ(MColor::borderColor().nsColor().alphaComponent(), 0.3);
    // Repeated calls return the same object, so the change from 0.1 to 0.3 comes from resolving
    // its variant anew and not from a new colour.
    EXPECT_EQ(&MColor::borderColor(), &MColor::borderColor());
}
