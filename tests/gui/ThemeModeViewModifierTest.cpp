// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "interface/state/KelvoState.h"
#include "interface/theme/ThemeModeViewModifier.h"
#include "interface/theme/ThemePalette.h"
#include "support/SandboxTest.h"

namespace
{

QColor background(QWidget& window) { return window.grab().toImage().pixelColor(2, 2); }

} // namespace

class ThemeModeViewModifierTest : public SandboxTest
{
};

// 0 or no value leaves the window to the program's palette, 1 gives light,
// every other value dark; a write switches the open window at once, also
// from another thread.
TEST_F(ThemeModeViewModifierTest, TheSettingChoosesTheWindowsLookLive)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QLabel(QStringLiteral("content"));
    layout->addWidget(content);
    ThemeModeViewModifier::apply(content);
    window.resize(120, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor programs = QApplication::palette().color(QPalette::Window);
    EXPECT_FALSE(window.testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(background(window), programs);

    struct Case {
        int index;
        std::optional<bool> light;
    };
    const Case cases[] = { { 1, true }, { 2, false }, { 0, std::nullopt }, { 5, false }, { -1, false }, { 1, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SettingsStore::standard().set(KelvoKeys::themeIndex, c.index);
        if (c.light) {
            EXPECT_EQ(window.palette(), ThemePalette::forScheme(*c.light));
            EXPECT_EQ(background(window), ThemePalette::forScheme(*c.light).color(QPalette::Window));
        } else {
            EXPECT_FALSE(window.testAttribute(Qt::WA_SetPalette));
            EXPECT_EQ(background(window), programs);
        }
    }

    std::thread writer([] { SettingsStore::standard().set(KelvoKeys::themeIndex, 2); });
    writer.join();
    ASSERT_TRUE(waitUntil([&window] { return window.palette() == ThemePalette::dark(); }));
    // Removing the value is 0 again.
    SettingsStore::standard().remove(KelvoKeys::themeIndex.name);
    EXPECT_FALSE(window.testAttribute(Qt::WA_SetPalette));
}

// The stored choice applies when the modifier is made, and a view moved to
// another window takes it along, leaving the old window to the program.
TEST_F(ThemeModeViewModifierTest, TheChoiceFollowsTheViewsWindow)
{
    SettingsStore::standard().set(KelvoKeys::themeIndex, 1);
    QWidget first;
    QWidget second;
    auto* content = new QLabel(QStringLiteral("content"), &first);
    ThemeModeViewModifier::apply(content);
    EXPECT_EQ(first.palette(), ThemePalette::light());
    content->setParent(&second);
    EXPECT_EQ(second.palette(), ThemePalette::light());
    EXPECT_FALSE(first.testAttribute(Qt::WA_SetPalette));
}

// One shared state object, swiping on until someone turns it off.
TEST(KelvoState, OneSharedInstance)
{
    KelvoState& state = KelvoState::shared();
    EXPECT_EQ(&state, &KelvoState::shared());
    EXPECT_TRUE(state.swipeEnabled());
    state.setSwipeEnabled(false);
    EXPECT_FALSE(KelvoState::shared().swipeEnabled());
}
