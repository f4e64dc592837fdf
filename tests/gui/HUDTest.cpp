// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/system/SettingsStore.h"
#include "interface/progress/HUD.h"
#include "interface/progress/HUDManager.h"
#include "interface/progress/HUDViewModifier.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/theme/ThemePalette.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/LightDarkViewModifier.h"

namespace
{

// The three fills are far apart, so a single sampled pixel tells whether the panel, the tinted
// cover or the bare content was painted there.
const QColor panelFill(0x20, 0x60, 0xc0);
const QColor coverFill(0xc0, 0x30, 0x30);
const QColor contentFill(0xf0, 0xf0, 0xe0);

// A shared baseline: tests copy it and change only the field they examine, so a failure points at
// that field. Several values return as expected numbers, such as the 24 of slideDownOffset and the
// 10 of verticalPadding.
HUDOptions sampleOptions()
{
    HUDOptions options;
    options.showsProgressView = true;
    options.progressViewForegroundColor = Color(QStringLiteral("#00ff00"));
    options.font = QFont(QStringLiteral("DejaVu Sans"), 11);
    options.foregroundColor = Color(QStringLiteral("#ffffff"));
    options.backgroundColor = Color(NSColor::fromQColor(panelFill));
    options.verticalPadding = 10;
    options.horizontalPadding = 16;
    options.hudHorizontalPadding = 20;
    options.cornerRadius = 10;
    options.shadowColor = Color(NSColor(0, 0, 0, 0.5));
    options.shadowRadius = 4;
    options.shadowOffset = QSizeF(0, 2);
    options.slideDownOffset = 24;
    options.hidesOnTap = true;
    // Without animation the panel reaches its end position within the manager call, so most tests
    // can check visibility and offset on the next line without waiting.
    options.animated = false;
    options.isVertical = false;
    options.disablesContent = true;
    options.contentCoverColor = Color(NSColor::fromQColor(coverFill).alpha(0.25));
    options.blurRadius = 3;
    return options;
}

// A window whose content is a plain area with a button, under an overlay.
struct OverlayWindow {
    QWidget window;
    QWidget* content = new QWidget;
    QPushButton* button = new QPushButton(QStringLiteral("Start"));
    HUDManager manager;
    HUDViewModifier* overlay = nullptr;

    explicit OverlayWindow(const HUDOptions& options)
    {
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, contentFill);
        content->setPalette(palette);
        // A child widget does not paint its palette's window colour by itself. Without this flag
        // the pixel checks would see the parent's background instead of contentFill.
        content->setAutoFillBackground(true);
        auto* inner = new QVBoxLayout(content);
        // The stretch pushes the button to the bottom edge, which leaves the area under the panel
        // and the sampled point (5, 120) plain.
        inner->addStretch();
        inner->addWidget(button);
        overlay = ViewModifiers::uses(content, &manager, options);
        auto* layout = new QVBoxLayout(&window);
        // Without margins the overlay fills the whole 420 by 240 window, so its corners and its
        // size are those of the window.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(overlay);
        window.resize(420, 240);
    }
    // Qt reports a child as visible only when its window is shown too, so tests call this before
    // they check the panel, cover or spinner.
    void show()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    HUD* hud() const { return overlay->hud(); }
    // The panel in the overlay's coordinates.
    QRect panel() const { return hud()->panelRect().translated(hud()->pos()); }
};

} // namespace

class HUDTest : public SandboxTest
{
};

TEST_F(HUDTest, ManagerStates)
{
    HUDManager manager;
    EXPECT_FALSE(manager.isPresented());
    EXPECT_TRUE(manager.showsProgress());
    EXPECT_EQ(manager.message(), QString());
    // Each recorded entry holds two flags: whether the overlay is presented, and whether the
    // change is animated.
    QSignalSpy changes(&manager, &HUDManager::isPresentedChanged);

    // update() presents a hidden overlay with the spinner allowed.
    manager.update(QStringLiteral("Loading"));
    EXPECT_TRUE(manager.isPresented());
    EXPECT_TRUE(manager.showsProgress());
    EXPECT_EQ(manager.message(), QStringLiteral("Loading"));
    // Every assignment is announced, also of the same value.
    manager.show(QStringLiteral("Still loading"));
    // One entry comes from update() and one from show(), although the overlay was already
    // presented at the second. The assertion must stop the test here on failure, because the next
    // line reads index 1.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1], QVariantList({ true, true }));

    manager.hide();
    EXPECT_FALSE(manager.isPresented());
    // A plain hide() changes only the presentation: the text and the spinner flag stay as they
    // were.
    EXPECT_EQ(manager.message(), QStringLiteral("Still loading"));
    EXPECT_TRUE(manager.showsProgress());
    EXPECT_EQ(changes.last(), QVariantList({ false, true }));

    // The last message: at once, not animated, without the spinner; hide()
    // then keeps the flag off.
    manager.hide(QStringLiteral("Done"));
    // Calling hide() with a message presents the overlay even though it was hidden just before.
    EXPECT_TRUE(manager.isPresented());
    EXPECT_FALSE(manager.showsProgress());
    EXPECT_EQ(changes.last(), QVariantList({ true, false }));
    manager.hide();
    EXPECT_FALSE(manager.showsProgress());
    EXPECT_EQ(manager.message(), QStringLiteral("Done"));
}

TEST_F(HUDTest, LastMessageHidesLaterEvenAfterANewerShow)
{
    HUDManager manager;
    QSignalSpy changes(&manager, &HUDManager::isPresentedChanged);
    manager.hide(QStringLiteral("Saved"));
    EXPECT_TRUE(manager.isPresented());
    // The first announcement was recorded before this wait, so only a later one ends it, which is
    // the delayed hide. Waiting also runs the event loop, without which the delayed hide could not
    // arrive.
    ASSERT_TRUE(changes.wait(3000));
    EXPECT_FALSE(manager.isPresented());
    EXPECT_EQ(changes.last(), QVariantList({ false, true }));

    // The pending hide of the last message also hides a newer show.
    manager.hide(QStringLiteral("Saved"));
    // The show() replaces the message but does not cancel the hide already scheduled, so "Working"
    // disappears on the schedule of "Saved".
    manager.show(QStringLiteral("Working"));
    EXPECT_TRUE(manager.isPresented());
    changes.clear();
    ASSERT_TRUE(changes.wait(3000));
    EXPECT_FALSE(manager.isPresented());
    EXPECT_EQ(manager.message(), QStringLiteral("Working"));
}

// The spinner shows only when the manager and the options both allow it.
TEST_F(HUDTest, SpinnerOnlyWhenBothAllowIt)
{
    // With the option on, the spinner is visible after show(), gone after the last message and
    // back after update(), which allows it again. With the option off, it stays invisible through
    // all three steps.
    for (const bool optionAllows : { false, true }) {
        HUDOptions options = sampleOptions();
        options.showsProgressView = optionAllows;
        OverlayWindow w(options);
        w.show();
        w.manager.show(QStringLiteral("Working"));
        EXPECT_EQ(w.hud()->spinner()->isVisible(), optionAllows);
        w.manager.hide(QStringLiteral("Done"));
        EXPECT_FALSE(w.hud()->spinner()->isVisible());
        w.manager.update(QStringLiteral("Again"));
        EXPECT_EQ(w.hud()->spinner()->isVisible(), optionAllows);
    }
}

TEST_F(HUDTest, PanelHangsFromTheTopOverACover)
{
    LightDarkViewModifier::install();
    OverlayWindow w(sampleOptions());
    w.show();
    EXPECT_FALSE(w.hud()->isVisible());
    EXPECT_FALSE(w.overlay->cover()->isVisible());
    // This grab is the baseline: the same point must show the bare content before the overlay
    // appears and again after it is hidden.
    const QImage before = WidgetGrab::grab(*w.overlay);
    EXPECT_TRUE(WidgetGrab::near(before.pixelColor(5, 120), contentFill));

    w.manager.show(QStringLiteral("Enhancing 3 pictures"));
    EXPECT_TRUE(w.hud()->isVisible());
    const QRect panel = w.panel();
    EXPECT_EQ(panel.top(), 24);
    // QRect::center() rounds to whole pixels, hence the tolerance of one.
    EXPECT_NEAR(panel.center().x(), w.overlay->width() / 2.0, 1);

    const QImage shown = WidgetGrab::grab(*w.overlay);
    WidgetGrab::keepShot(w.window, QStringLiteral("hud-overlay"));
    // The cover tints everything: content fill blended a quarter toward red.
    const QColor covered = shown.pixelColor(5, 120);
    // For red, three parts of 240 and one part of 192 give 228; for green, three parts of 240 and
    // one part of 48 give 192. The quarter is the cover colour's alpha of 0.25, and the tolerance
    // absorbs rounding.
    EXPECT_NEAR(covered.red(), (contentFill.red() * 3 + coverFill.red()) / 4.0, 3);
    EXPECT_NEAR(covered.green(), (contentFill.green() * 3 + coverFill.green()) / 4.0, 3);
    // The panel's fill between its rounded corners, its message in white.
    EXPECT_TRUE(WidgetGrab::near(shown.pixelColor(panel.right() - 4, panel.center().y()), panelFill));
    EXPECT_GT(WidgetGrab::count(shown, Qt::white, 40, panel), 10);
    // The shadow darkens what lies just below the panel.
    const QColor below = shown.pixelColor(panel.center().x(), panel.bottom() + 3);
    // The comparison is with the tinted content, not the bare one, so the cover alone cannot
    // satisfy it: at a covered red of 228 the shadow must bring it below 208.
    EXPECT_LT(below.red(), covered.red() - 20);

    // Hidden: the panel is gone upward and the content bare again.
    w.manager.hide();
    EXPECT_FALSE(w.hud()->isVisible());
    // -100 is the resting offset of a hidden panel, above the top edge. Without animation it is
    // reached before hide() returns.
    EXPECT_EQ(w.overlay->panelOffset(), -100.0);
    EXPECT_TRUE(WidgetGrab::near(WidgetGrab::grab(*w.overlay).pixelColor(5, 120), contentFill));
}

TEST_F(HUDTest, AnimatedPanelSlidesInAndOut)
{
    HUDOptions options = sampleOptions();
    options.animated = true;
    OverlayWindow w(options);
    w.show();
    w.manager.show(QStringLiteral("Sliding"));
    // The slide advances in the event loop, so directly after show() the panel has not yet arrived
    // at its slideDownOffset of 24.
    EXPECT_LT(w.overlay->panelOffset(), 24.0);
    // The comparison is exact on purpose: a slide that stopped just short of its end value would
    // time out here.
    ASSERT_TRUE(waitUntil([&] { return w.overlay->panelOffset() == 24.0; }));
    w.manager.hide();
    // The HUD must stay visible after the manager is already hidden, or the slide out could not be
    // seen; it is hidden only once the slide ends.
    EXPECT_TRUE(w.hud()->isVisible()) << "still sliding out";
    ASSERT_TRUE(waitUntil([&] { return !w.hud()->isVisible(); }));
    EXPECT_EQ(w.overlay->panelOffset(), -100.0);
}

TEST_F(HUDTest, LayoutsAndSpinnerColours)
{
    LightDarkViewModifier::install();
    HUDOptions vertical = sampleOptions();
    vertical.isVertical = true;
    // The two windows differ only in isVertical, so every difference checked below comes from the
    // layout choice.
    OverlayWindow column(vertical);
    OverlayWindow row(sampleOptions());
    column.show();
    row.show();
    column.manager.show(QStringLiteral("Column"));
    row.manager.show(QStringLiteral("Row"));

    const QRect columnSpinner = column.hud()->spinner()->geometry();
    EXPECT_EQ(column.hud()->spinner()->controlSize(), ProgressSpinner::ControlSize::regular);
    // The sample's green progressViewForegroundColor does not reach the spinner; the column draws
    // it in white.
    EXPECT_EQ(column.hud()->spinner()->color()->toQColor(), QColor(Qt::white));
    // The column's message is the foreground colour inverted.
    EXPECT_EQ(column.hud()->messageColor(), QColor(Qt::black));
    // Above the message, at the top of the padded content, centred.
    EXPECT_EQ(columnSpinner.top(), column.hud()->panelRect().top() + 10);
    // The spinner's geometry and panelRect() are compared directly, without translation, as both
    // are relative to the HUD.
    EXPECT_NEAR(columnSpinner.center().x(), column.hud()->panelRect().center().x(), 1);

    const QRect rowSpinner = row.hud()->spinner()->geometry();
    EXPECT_EQ(row.hud()->spinner()->controlSize(), ProgressSpinner::ControlSize::small);
    EXPECT_EQ(row.hud()->messageColor(), QColor(Qt::white));
    EXPECT_LT(rowSpinner.right(), row.hud()->panelRect().center().x());
    EXPECT_NEAR(rowSpinner.center().y(), row.hud()->panelRect().center().y(), 1);

    // The row's small spinner: the theme's text colour in the dark theme,
    // inverted in the light one.
    const QColor darkText = ThemePalette::dark().color(QPalette::WindowText);
    // The row's spinner ignores the options' colours and depends on the theme, so the same open
    // window is checked again after the switch.
    EXPECT_EQ(row.hud()->spinner()->color()->toQColor(), darkText);
    SettingsStore::standard().set(Keys::colorSchemeLight, true);
    ASSERT_TRUE(waitUntil([] { return ThemePalette::isApplicationLight(); }));
    const QColor lightText = ThemePalette::light().color(QPalette::WindowText);
    // Inverting means subtracting each channel from 255, so a channel of 0 in the light theme's
    // text would become 255 here.
    EXPECT_EQ(row.hud()->spinner()->color()->toQColor(),
        QColor(255 - lightText.red(), 255 - lightText.green(), 255 - lightText.blue()));
    // The column's spinner does not follow the theme: it is white before and after the switch.
    EXPECT_EQ(column.hud()->spinner()->color()->toQColor(), QColor(Qt::white));
}

TEST_F(HUDTest, DisablesContentOnlyWhenAskedAndWhilePresented)
{
    for (const bool disables : { false, true }) {
        SCOPED_TRACE(disables);
        HUDOptions options = sampleOptions();
        options.disablesContent = disables;
        OverlayWindow w(options);
        w.show();
        EXPECT_TRUE(w.button->isEnabled());
        w.manager.show(QStringLiteral("Busy"));
        // The button itself is never touched by the test; it reads as disabled because Qt passes
        // the disabled state of a parent on to its children.
        EXPECT_EQ(w.button->isEnabled(), !disables);
        w.manager.hide();
        EXPECT_TRUE(w.button->isEnabled());
    }
    // A content its owner disabled stays disabled after the overlay goes.
    OverlayWindow w(sampleOptions());
    w.show();
    // Qt remembers an explicit setEnabled(false), so enabling the parent again does not enable
    // this button. Code that enabled each child by hand would break this.
    w.button->setEnabled(false);
    w.manager.show(QStringLiteral("Busy"));
    w.manager.hide();
    EXPECT_FALSE(w.button->isEnabled());
}

TEST_F(HUDTest, TapOnThePanelHidesOnlyWhenAsked)
{
    for (const bool hidesOnTap : { false, true }) {
        SCOPED_TRACE(hidesOnTap);
        HUDOptions options = sampleOptions();
        options.hidesOnTap = hidesOnTap;
        OverlayWindow w(options);
        w.show();
        w.manager.show(QStringLiteral("Tap me"));
        const QPoint centre = w.overlay->mapTo(&w.window, w.panel().center());
        // The click is sent to the native window rather than to the HUD, so Qt's own hit testing
        // picks the receiver. This also proves that nothing lying above the panel takes the click.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(w.manager.isPresented(), !hidesOnTap);
        // A tap acts like a plain hide(): message and spinner flag are kept, unlike after hide()
        // with a last message.
        EXPECT_EQ(w.manager.message(), QStringLiteral("Tap me"));
        EXPECT_TRUE(w.manager.showsProgress());
    }
}

// Two fields are kept but draw nothing.
TEST_F(HUDTest, StoredOnlyOptionsChangeNothingOnScreen)
{
    // Both fields are set far from the sample's values, magenta against green and 40 against 3, so
    // any use of them in painting would show in the comparison.
    HUDOptions other = sampleOptions();
    other.progressViewForegroundColor = Color(QStringLiteral("#ff00ff"));
    other.blurRadius = 40;
    OverlayWindow a(sampleOptions());
    OverlayWindow b(other);
    a.show();
    b.show();
    // Without the spinner, so that its turning does not differ.
    a.manager.hide(QStringLiteral("Same"));
    b.manager.hide(QStringLiteral("Same"));
    EXPECT_EQ(WidgetGrab::grab(*a.overlay), WidgetGrab::grab(*b.overlay));
}
