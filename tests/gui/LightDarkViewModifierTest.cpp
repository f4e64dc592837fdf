// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "foundation/system/SettingsStore.h"
#include "interface/theme/Color.h"
#include "interface/symbols/FileIcons.h"
#include "interface/imageview/GifImage.h"
#include "interface/imageview/ImageView.h"
#include "interface/symbols/Symbols.h"
#include "interface/theme/ThemePalette.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "views/LightDarkViewModifier.h"

namespace
{

// A square painted with a theme colour, resolved at paint time as views do.
class Swatch final : public QWidget
{
public:
    // The colour is kept unresolved, so a Color with a light and a dark variant can still change
    // after construction.
    Swatch(Color color, QWidget* parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        // The fixed size guarantees that the centre pixel, at (24, 16), lies well inside the
        // painted area whatever the layout does.
        setFixedSize(48, 32);
    }

protected:
    // Resolving the colour here means a repaint is enough to follow a theme switch; no
    // notification has to reach the swatch.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color.toQColor()); }

private:
    // Storing a QColor instead would freeze the variant of the theme that was active when the
    // swatch was built.
    Color m_color;
};

// The halves differ in colour and the text reads in one direction, so a mirrored or cropped copy
// is easy to recognise in the grab.
QImage sampleImage()
{
    // A new QImage holds undefined pixels; the two fills below cover the full 120 by 60 area, so
    // none are left.
    QImage picture(120, 60, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 60, 60, QColor(0xE4, 0x4D, 0x26));
    painter.fillRect(60, 0, 60, 60, QColor(0x1E, 0x88, 0xE5));
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Lumvane"));
    return picture;
}

// The kit's pieces in one window: controls on the palette, theme swatches,
// every symbol, file-type icons, a picture fitted, filled and mirrored, the
// missing-picture symbol and the animated picture.
struct SampleWindow {
    QWidget window;
    // Only these two swatches are kept as members, because the tests sample their pixels. The
    // window owns them, so they must not be deleted separately.
    Swatch* msysbg = nullptr;
    Swatch* theme = nullptr;

    SampleWindow()
    {
        window.setWindowTitle(QStringLiteral("Interface kit"));
        auto* grid = new QGridLayout(&window);
        grid->setSpacing(10);
        grid->addWidget(new QLabel(QStringLiteral("Controls"), &window), 0, 0);
        // The row is created without a parent and belongs to the grid once addLayout() takes it,
        // so the variable can be reused for the next row.
        auto* row = new QHBoxLayout;
        row->addWidget(new QPushButton(Symbols::icon(QStringLiteral("plus.app")), QStringLiteral("Add"), &window));
        row->addWidget(new QLineEdit(QStringLiteral("text field"), &window));
        auto* check = new QCheckBox(QStringLiteral("Option"), &window);
        check->setChecked(true);
        row->addWidget(check);
        auto* disabled = new QPushButton(QStringLiteral("Disabled"), &window);
        disabled->setEnabled(false);
        row->addWidget(disabled);
        grid->addLayout(row, 0, 1);

        grid->addWidget(new QLabel(QStringLiteral("Colours"), &window), 1, 0);
        row = new QHBoxLayout;
        msysbg = new Swatch(Color::MSysBG(), &window);
        // The first colour is the one for the light theme and the second the one for the dark
        // theme; the test relies on this order.
        theme = new Swatch(Color(QStringLiteral("#1e88e5"), QStringLiteral("#f4b400")), &window);
        row->addWidget(msysbg);
        row->addWidget(theme);
        row->addWidget(new Swatch(Color::controlBackgroundColor(), &window));
        row->addStretch();
        grid->addLayout(row, 1, 1);

        grid->addWidget(new QLabel(QStringLiteral("Symbols"), &window), 2, 0);
        row = new QHBoxLayout;
        // Walking the symbol list itself makes a newly added symbol appear in the grab without a
        // change here.
        for (const QString& name : Symbols::names())
            row->addWidget((new ImageView(ViewImage::symbol(name), &window))->fitIcon(20));
        row->addStretch();
        grid->addLayout(row, 2, 1);

        grid->addWidget(new QLabel(QStringLiteral("File types"), &window), 3, 0);
        row = new QHBoxLayout;
        // The list includes an extension in capitals and a name with no extension, so the lookup
        // is exercised beyond the plain lower-case cases.
        for (const char* name : { "photo.png",
                 "scan.PNG",
                 "notes.txt",
                 "paper.pdf",
                 "model.onnx",
                 "main.cpp",
                 "run.py",
                 "page.html",
                 "app.ts",
                 "data.json",
                 "song.mp3",
                 "README",
                 "archive.zip",
                 "sheet.xlsx" })
            row->addWidget(FileIcons::shared().getFileTypeIcon(QString::fromLatin1(name), 24, 28, &window));
        row->addStretch();
        grid->addLayout(row, 3, 1);

        grid->addWidget(new QLabel(QStringLiteral("Pictures"), &window), 4, 0);
        row = new QHBoxLayout;
        const ViewImage picture(sampleImage());
        row->addWidget((new ImageView(picture, &window))->fitIcon(60));
        // A picture twice as wide as high in a square box makes filling differ visibly from the
        // fitted copy before it.
        auto* filled = (new ImageView(picture, &window))->resizeFill();
        filled->setFixedSize(60, 60);
        row->addWidget(filled);
        // In the mirrored copy the blue half belongs on the left.
        auto* mirrored = (new ImageView(picture, &window))->flipH();
        mirrored->setFixedSize(90, 60);
        row->addWidget(mirrored);
        row->addWidget(
            (new ImageView(ViewImage::moduelFileName(QStringLiteral("missing"), QStringLiteral("png")), &window))
                ->fitIcon(40));
        auto* gif = new GifImage(QStringLiteral("Spinner"), &window);
        gif->setFixedSize(48, 48);
        row->addWidget(gif);
        row->addStretch();
        grid->addLayout(row, 4, 1);
        window.resize(760, 300);
    }
};

// The position is in widget units while the image is in device pixels. At a scale of 2 a swatch
// gives 96 by 64 pixels and (24, 16) is off centre, but still inside its uniform fill.
QColor centreOf(QWidget* widget)
{
    return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
}

// The point (2, 2) lies in the margin around the grid, where no child widget covers the window's
// own background.
QColor windowBackground(QWidget& window) { return window.grab().toImage().pixelColor(2, 2); }

// Developers set LUMVANE_SHOT_DIR to keep the grabs for a look.
void keepShot(QWidget& window, const QString& name)
{
    // When the variable is unset the string is empty and nothing is written, so ordinary runs
    // leave no files behind.
    const QString folder = qEnvironmentVariable("LUMVANE_SHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        window.grab().save(folder + QLatin1Char('/') + name);
}

} // namespace

class LightDarkViewModifierTest : public SandboxTest
{
};

// No stored value is dark; writing the key switches the open window at
// once, palette and theme colours alike, as the grab shows.
TEST_F(LightDarkViewModifierTest, TheSettingSwitchesAnOpenWindow)
{
    SettingsStore& store = SettingsStore::standard();
    // The modifier is installed before the window is built, so the first paint already uses the
    // theme that the settings ask for.
    LightDarkViewModifier::install();
    SampleWindow sample;
    sample.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sample.window));

    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_FALSE(ThemePalette::isApplicationLight());
    EXPECT_EQ(windowBackground(sample.window), ThemePalette::dark().color(QPalette::Window));
    EXPECT_EQ(centreOf(sample.msysbg), QColor(Qt::black));
    // This QColor constructor ignores the alpha bits, so a six-digit value compares equal to an
    // opaque pixel.
    EXPECT_EQ(centreOf(sample.theme), QColor(0xF4B400));
    keepShot(sample.window, QStringLiteral("theme-dark.png"));

    store.set(Keys::colorSchemeLight, true);
    // No wait is needed here: a write on the main thread has switched the palette by the time
    // set() returns. The worker-thread test below has to wait instead.
    EXPECT_TRUE(ThemePalette::isApplicationLight());
    EXPECT_EQ(windowBackground(sample.window), ThemePalette::light().color(QPalette::Window));
    EXPECT_EQ(centreOf(sample.msysbg), QColor(0xCCCCCC));
    EXPECT_EQ(centreOf(sample.theme), QColor(0x1E88E5));
    keepShot(sample.window, QStringLiteral("theme-light.png"));

    // Removing the key is a change of its own: with no stored value the theme falls back to dark,
    // and the open window must follow without another call.
    store.remove(Keys::colorSchemeLight.name);
    EXPECT_EQ(windowBackground(sample.window), ThemePalette::dark().color(QPalette::Window));
    EXPECT_EQ(centreOf(sample.msysbg), QColor(Qt::black));
}

// A write on a worker thread reaches the windows on the main thread; a
// window opened later and a settings store opened anew are covered too.
TEST_F(LightDarkViewModifierTest, WritesFromOtherThreadsAndLaterWindowsFollow)
{
    LightDarkViewModifier::install();
    QWidget first;
    first.resize(40, 40);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));

    std::thread writer([] { SettingsStore::standard().set(Keys::colorSchemeLight, true); });
    // The join guarantees only that the value is written. The palette changes on the main thread,
    // so the test must then let that thread run until the change arrives.
    writer.join();
    ASSERT_TRUE(waitUntil([] { return ThemePalette::isApplicationLight(); }));
    EXPECT_EQ(windowBackground(first), ThemePalette::light().color(QPalette::Window));

    // This window is created after the switch and must start out light, although no later setting
    // change reaches it before the check.
    QWidget second;
    second.resize(40, 40);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(windowBackground(second), ThemePalette::light().color(QPalette::Window));

    // After the reset the test fetches the store again through standard() instead of holding a
    // reference across it.
    SettingsStore::resetStandard();
    LightDarkViewModifier::install(); // the store opened anew reads the stored value
    EXPECT_TRUE(ThemePalette::isApplicationLight());
    // The first window was opened before the store was replaced and the second after the first
    // switch; both must react to a write through the new store.
    SettingsStore::standard().set(Keys::colorSchemeLight, false);
    EXPECT_EQ(windowBackground(first), ThemePalette::dark().color(QPalette::Window));
    EXPECT_EQ(windowBackground(second), ThemePalette::dark().color(QPalette::Window));
}
