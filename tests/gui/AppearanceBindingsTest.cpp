// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "interface/state/Binding.h"
#include "interface/state/EnvironmentValues.h"
#include "interface/widgets/ExtNSView.h"
#include "interface/theme/NSAppearance.h"
#include "interface/widgets/NSTextViewExt.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"

namespace
{

// Puts the application in right-to-left layout for a scope.
struct RightToLeft {
    RightToLeft() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }
    // Sets left to right outright instead of restoring an earlier direction, so the guard suits
    // tests that start left to right and cannot be nested.
    ~RightToLeft() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
    // A copy would switch the direction back when it is destroyed, while the first guard is still
    // in scope.
    RightToLeft(const RightToLeft&) = delete;
    RightToLeft& operator=(const RightToLeft&) = delete;
};

} // namespace

// Adds nothing to SandboxTest; TEST_F takes the suite name from the fixture class, so this gives
// the tests below a name of their own.
class AppearanceBindingsTest : public SandboxTest
{
};

TEST_F(AppearanceBindingsTest, AppearanceNames)
{
    const std::pair<QString, bool> dark[] = {
        { NSAppearance::aqua, false },
        { NSAppearance::darkAqua, true },
        { NSAppearance::vibrantLight, false },
        { NSAppearance::vibrantDark, true },
        { NSAppearance::accessibilityHighContrastAqua, false },
        { NSAppearance::accessibilityHighContrastDarkAqua, true },
        { NSAppearance::accessibilityHighContrastVibrantLight, false },
        { NSAppearance::accessibilityHighContrastVibrantDark, true },
        { QStringLiteral("SomethingElse"), false },
    };
    // A name outside the known set counts as light, as the last row shows.
    for (const auto& [name, isDark] : dark)
        EXPECT_EQ(NSAppearance(name).isSysDarkMode(), isDark) << qPrintable(name);

    struct Case {
        QString name;
        bool isDarkMode;
        QString resolved;
    };
    // Resolving changes only light to dark or back and keeps the vibrant and high-contrast
    // variants; a name that already fits is returned as it is. An unknown name becomes plain aqua
    // even when dark is asked for.
    const Case cases[] = {
        { NSAppearance::vibrantLight, true, NSAppearance::vibrantDark },
        { NSAppearance::darkAqua, false, NSAppearance::aqua },
        { NSAppearance::aqua, true, NSAppearance::darkAqua },
        { NSAppearance::accessibilityHighContrastAqua, true, NSAppearance::accessibilityHighContrastDarkAqua },
        { NSAppearance::accessibilityHighContrastVibrantDark,
            false,
            NSAppearance::accessibilityHighContrastVibrantLight },
        { NSAppearance::accessibilityHighContrastVibrantDark,
            true,
            NSAppearance::accessibilityHighContrastVibrantDark },
        { QStringLiteral("SomethingElse"), true, NSAppearance::aqua },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSAppearance(c.name).resolvedName(c.isDarkMode), c.resolved) << qPrintable(c.name);
}

TEST_F(AppearanceBindingsTest, BindingAdapters)
{
    int stored = 1;
    const Binding<int> source([&stored] { return stored; }, [&stored](const int& v) { stored = v; });
    QList<int> seen;
    // Packs two facts into one number: the value handed to the handler times 100, plus what the
    // source holds at that moment. Writing 5 over 1 gives 505 if the handler runs after the write,
    // and would give 501 before it.
    const Binding<int> reporting = source.onChange([&](const int& v) { seen.append(v * 100 + source.value()); });
    reporting.set(5);
    // The handler runs after the write, so it reads the new value.
    EXPECT_EQ(seen, QList<int>({ 505 }));
    reporting.set(5);
    EXPECT_EQ(seen, QList<int>({ 505, 505 })) << "every write, also of the same value";
    EXPECT_EQ(reporting.value(), 5);

    std::optional<QString> maybe;
    const Binding<std::optional<QString>> optional(
        [&maybe] { return maybe; }, [&maybe](const std::optional<QString>& v) { maybe = v; });
    const Binding<QString> unwrapped = Bindings::toUnwrapped(optional, QStringLiteral("default"));
    EXPECT_EQ(unwrapped.value(), QStringLiteral("default"));
    EXPECT_FALSE(maybe.has_value()) << "reading stores nothing";
    // A null QString is still a value: it must be stored as a filled optional, and reading it back
    // must not fall through to the default.
    unwrapped.set(QString());
    EXPECT_EQ(maybe, std::optional<QString>(QString()));
    EXPECT_EQ(unwrapped.value(), QString());
}

TEST_F(AppearanceBindingsTest, PreviewOnlyForExactlyOne)
{
    // The variable belongs to the whole process, so its earlier state is kept and put back at the
    // end for the tests that follow.
    const QByteArray saved = qgetenv("XCODE_RUNNING_FOR_PREVIEWS");
    qunsetenv("XCODE_RUNNING_FOR_PREVIEWS");
    EXPECT_FALSE(EnvironmentValues::isPreview());
    // Near misses: other truthy words, zero, empty, and a 1 with a leading space, which shows that
    // the value is not trimmed.
    for (const char* value : { "true", "0", "", " 1" }) {
        qputenv("XCODE_RUNNING_FOR_PREVIEWS", value);
        EXPECT_FALSE(EnvironmentValues::isPreview()) << value;
    }
    qputenv("XCODE_RUNNING_FOR_PREVIEWS", "1");
    EXPECT_TRUE(EnvironmentValues::isPreview());
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; isNull tells them apart where isEmpty would not.
    if (saved.isNull()) {
        qunsetenv("XCODE_RUNNING_FOR_PREVIEWS");
    } else {
        qputenv("XCODE_RUNNING_FOR_PREVIEWS", saved);
    }
}

TEST_F(AppearanceBindingsTest, MirroringInRightToLeftLayoutOnly)
{
    QWidget receiver;
    receiver.resize(200, 100);
    auto* a = new QWidget(&receiver);
    a->setGeometry(10, 5, 30, 20);
    auto* b = new QWidget(&receiver);
    b->setGeometry(100, 50, 60, 10);

    ExtNSView::mirrorImmediateSubviewsIfNeeded(&receiver);
    ExtNSView::mirrorImmediateSubviewIfNeeded(&receiver, a);
    EXPECT_EQ(a->geometry(), QRect(10, 5, 30, 20)) << "left to right changes nothing";

    // Holds to the end of the test, so the left-to-right checks have to come before it.
    RightToLeft rtl;
    ExtNSView::mirrorImmediateSubviewIfNeeded(&receiver, a);
    // The new x is the parent's width less the old x and the view's own width: 200 - 10 - 30 =
    // 160. y and the size stay.
    EXPECT_EQ(a->geometry(), QRect(160, 5, 30, 20));
    ExtNSView::mirrorImmediateSubviewIfNeeded(&receiver, a);
    EXPECT_EQ(a->geometry(), QRect(10, 5, 30, 20)) << "twice is back";

    // Views in the list keep their place while the other children are mirrored.
    ExtNSView::mirrorImmediateSubviewsIfNeeded(&receiver, { b });
    EXPECT_EQ(a->geometry(), QRect(160, 5, 30, 20));
    EXPECT_EQ(b->geometry(), QRect(100, 50, 60, 10)) << "excluded";
    ExtNSView::mirrorImmediateSubviewsIfNeeded(&receiver);
    // a returns from 160 to 200 - 160 - 30 = 10, while b, left out before, is mirrored for the
    // first time: 200 - 100 - 60 = 40.
    EXPECT_EQ(a->geometry(), QRect(10, 5, 30, 20));
    EXPECT_EQ(b->geometry(), QRect(40, 50, 60, 10));
}

TEST_F(AppearanceBindingsTest, MirroringAViewOfAnotherParentIsFatal)
{
    QWidget receiver;
    QWidget other;
    auto* stranger = new QWidget(&other);
    stranger->setObjectName(QStringLiteral("stranger"));
    // The text is built by a function of its own, so it can be checked here without ending the
    // process.
    const QString message = ExtNSView::mirrorFailureMessage(stranger, &receiver);
    EXPECT_TRUE(message.contains(QStringLiteral("stranger")));
    EXPECT_TRUE(message.contains(QStringLiteral(" is not a subview of ")));
    EXPECT_TRUE(message.endsWith(QStringLiteral(", cannot mirror its layout")));

    // Left to right the check is not even made.
    ExtNSView::mirrorImmediateSubviewIfNeeded(&receiver, stranger);
    // In this style the death test runs the test program anew for the child instead of only
    // forking, which matters when Qt may have started threads. The child goes through this test
    // again from its start, so the lines above must pass there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The layout direction is switched inside the statement, so only the child process sees it and
    // no RightToLeft guard is needed here.
    EXPECT_DEATH(
        {
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
            ExtNSView::mirrorImmediateSubviewIfNeeded(&receiver, stranger);
        },
        "is not a subview of .*, cannot mirror its layout");
}

TEST_F(AppearanceBindingsTest, SelectedText)
{
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("first line\nsecond line"));
    // With nothing selected the result is an empty string, not the whole text.
    EXPECT_EQ(NSTextViewExt::selectedText(&rich), QString());
    QTextCursor cursor = rich.textCursor();
    // Position 6 is just after "first " and 17 just after "second", so the selection crosses the
    // line break at position 10.
    cursor.setPosition(6);
    cursor.setPosition(17, QTextCursor::KeepAnchor);
    rich.setTextCursor(cursor);
    // QTextCursor reports a paragraph break as U+2029; the expected text has a plain newline in
    // its place.
    EXPECT_EQ(NSTextViewExt::selectedText(&rich), QStringLiteral("line\nsecond"));

    QPlainTextEdit plain;
    plain.setPlainText(QStringLiteral("abc"));
    QTextCursor all = plain.textCursor();
    // The anchor lies after the cursor, at 3 against 1, so this also covers a selection made
    // backwards.
    all.setPosition(3);
    all.setPosition(1, QTextCursor::KeepAnchor);
    plain.setTextCursor(all);
    EXPECT_EQ(NSTextViewExt::selectedText(&plain), QStringLiteral("bc"));
}

TEST_F(AppearanceBindingsTest, Snapshots)
{
    QWidget window;
    window.resize(80, 50);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    // The window has to be on screen before it is pictured, and without that the checks below mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = ExtNSView::snapshot(&window);
    // The picture is in device pixels: at a ratio of 2 the 80 x 50 window gives 160 x 100.
    EXPECT_EQ(picture.size(), QSize(80, 50) * window.devicePixelRatio());
    EXPECT_TRUE(WidgetGrab::near(picture.pixelColor(40, 25), QColor(10, 200, 30)));

    QWidget empty;
    empty.resize(0, 0);
    // A view without area gives a null image.
    EXPECT_TRUE(ExtNSView::snapshot(&empty).isNull());

    // A view in no window, at the size it wants.
    auto loose = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(loose.get());
    auto* block = new QWidget;
    block->setFixedSize(64, 32);
    block->setPalette(palette);
    // A child widget does not paint its palette's window colour by itself; without this the centre
    // pixel would show the parent's background.
    block->setAutoFillBackground(true);
    layout->addWidget(block);
    // Read before the call below, which takes ownership of the view and leaves loose null. The
    // hint includes the layout's margins, so it may be larger than the 64 x 32 block.
    const QSize wanted = loose->sizeHint();
    const QImage looseShot = ExtNSView::snapshot(std::move(loose));
    EXPECT_EQ(looseShot.size(), wanted);
    EXPECT_TRUE(WidgetGrab::near(looseShot.pixelColor(wanted.width() / 2, wanted.height() / 2), QColor(10, 200, 30)));
    // A null pointer is accepted and gives a null image.
    EXPECT_TRUE(ExtNSView::snapshot(std::unique_ptr<QWidget>()).isNull());
}
