// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "interface/theme/Color.h"
#include "interface/modifiers/MSysRoundedContainerView.h"
#include "interface/modifiers/MSysRoundedContainerViewModifier.h"
#include "interface/widgets/MViewSysLineSp.h"
#include "interface/widgets/MViewSysLineSpFixedWidth.h"
#include "interface/modifiers/SysDisableScrollModifier.h"
#include "interface/modifiers/TestBGBlackViewModifier.h"
#include "interface/widgets/TextView.h"
#include "support/SandboxTest.h"

namespace
{

// The words are numbered and joined by single spaces: longText(2) is "word0 word1". Every space is
// a place where a line may break.
QString longText(int words)
{
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(QLatin1Char(' '));
}

// A window of the given width holding the view above a stretch, laid out.
struct Column {
    // Must stay declared before layout, which is constructed on it and belongs to it.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    explicit Column(int width)
    {
        // Without margins the view gets the full width, so a window of 200 gives a view of 200.
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(width, 600);
    }
    // Call it once, with the last view: the stretch added after the view takes the spare height,
    // so views above it keep the height they ask for.
    void show(QWidget* view)
    {
        layout->addWidget(view);
        layout->addStretch(1);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Lets layout requests still in the queue run, as a wrapped text may ask for a new height
        // once it knows its width.
        QCoreApplication::processEvents();
    }
};

} // namespace

class TextModifiersTest : public SandboxTest
{
};

// At most maxLines lines (0 is 10), each whole: the view is exactly as tall
// as the lines it shows, and the text goes on behind an ellipsis.
TEST_F(TextModifiersTest, MultiLinesLimitsTheLines)
{
    struct Case {
        int maxLines;
        int words;
        int expectedLines;
        bool truncated;
    };
    // The row with 0 shows the default of ten lines, and the one with 12 that a caller may go
    // above it. Two words fit one line, so a limit of 3 neither pads the view nor cuts the text.
    const Case cases[] = { { 0, 400, 10, true }, { 3, 400, 3, true }, { 3, 2, 1, false }, { 12, 400, 12, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLines);
        Column column(200);
        auto* text = ViewExt::sysMultiLines(new TextView(longText(c.words)), c.maxLines, 4);
        column.show(text);
        EXPECT_EQ(text->width(), 200);
        EXPECT_EQ(text->lineCount(), c.expectedLines);
        EXPECT_EQ(text->isTruncated(), c.truncated);
        EXPECT_EQ(text->lineSpacing(), 4);
        // The layout must give exactly the height the view asks for at this width.
        EXPECT_EQ(text->height(), text->heightForWidth(200));
        const double line = QFontMetricsF(text->font()).height();
        // Spacing lies only between lines, so three lines of 17 need 3 * 17 + 2 * 4 = 59 pixels.
        // The tolerance grows with the lines, as each may be rounded to whole pixels.
        EXPECT_NEAR(text->height(), c.expectedLines * line + (c.expectedLines - 1) * 4, c.expectedLines + 1.0);
    }
}

// A fixed column: any text wraps inside the width, starts at the leading
// edge, and shows all its lines.
TEST_F(TextModifiersTest, FixedWidthColumnShowsEveryLine)
{
    Column column(400);
    auto* text = ViewExt::sysMultiLinesFixedWidth(new TextView(longText(50)), 150, 2);
    auto* word = ViewExt::sysMultiLinesFixedWidth(new TextView(QStringLiteral("one")), 150, 2);
    // This view is aligned and the other, added by show(), is not. Both must come out 150 wide in
    // a window of 400, so the width is fixed by the view and not by its layout cell.
    column.layout->addWidget(text, 0, Qt::AlignLeading);
    column.show(word);
    EXPECT_EQ(text->width(), 150);
    EXPECT_EQ(word->width(), 150);
    // No limit at all, unlike sysMultiLines, where 0 stands for ten. The line count above ten
    // confirms that no such default applies.
    EXPECT_FALSE(text->lineLimit().has_value());
    EXPECT_GT(text->lineCount(), 10);
    EXPECT_FALSE(text->isTruncated());
    EXPECT_EQ(text->height(), text->heightForWidth(150));
    EXPECT_EQ(word->lineCount(), 1);

    // The one word is drawn from the left edge.
    const QImage picture = word->grab().toImage();
    // Columns are scanned from the left until one differs from the ground. The ground is read at
    // the top right pixel, which so short a word does not reach; -1 means no ink was found.
    int firstInk = -1;
    for (int x = 0; x < picture.width() && firstInk < 0; ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (qGray(picture.pixel(x, y)) != qGray(picture.pixel(picture.width() - 1, 0))) {
                firstInk = x;
                break;
            }
        }
    }
    // Needed beside the next check, because -1 would pass as being below 4.
    EXPECT_GE(firstInk, 0);
    EXPECT_LT(firstInk, 4);
}

// Rows or columns, centred across; padding from the rounded edge; the border
// black at 10 % in the light theme, white at 10 % in the dark one, read at
// every paint.
TEST_F(TextModifiersTest, RoundedContainerLaysOutAndFollowsTheTheme)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tall = new QLabel(QStringLiteral("tall"));
    tall->setFixedSize(40, 60);
    auto* small = new QLabel(QStringLiteral("s"));
    small->setFixedSize(20, 20);
    // The builder returns the children in the order they are to stand. True makes a row and false
    // a column, and the number is the padding.
    auto* row = new MSysRoundedContainerView(true, 12, [&] { return QList<QWidget*> { tall, small }; });
    layout->addWidget(row);
    auto* narrow = new QLabel(QStringLiteral("n"));
    narrow->setFixedSize(20, 20);
    auto* wide = new QLabel(QStringLiteral("wide"));
    wide->setFixedSize(80, 20);
    auto* column = new MSysRoundedContainerView(false, 0, [&] { return QList<QWidget*> { narrow, wide }; });
    layout->addWidget(column);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_LT(tall->x(), small->x());
    // With tall from 12 to 71 the centre is (12 + 71) / 2 = 41 in whole numbers, and small,
    // centred from 32 to 51, gives 41 as well.
    EXPECT_EQ(tall->geometry().center().y(), small->geometry().center().y());
    EXPECT_EQ(tall->x(), 12);
    EXPECT_EQ(tall->y(), 12);
    EXPECT_LT(narrow->y(), wide->y());
    EXPECT_EQ(narrow->geometry().center().x(), wide->geometry().center().x());
    // A padding of 0 puts the first child right at the panel's edge.
    EXPECT_EQ(narrow->y(), 0);

    // The middle of the topmost pixel row lies on the border and away from the rounded corners.
    // Every call grabs anew, so it shows the theme of that moment.
    const auto border = [row] { return row->grab().toImage().pixelColor(row->width() / 2, 0); };
    // Read once and used for both themes, so the fill under the border is expected to stay the
    // same when only the light setting changes.
    const QColor base = Color::controlBackgroundColor().toQColor();
    // Mixes 10 % of white (1) or black (0) into the fill: a channel of 50 becomes about 70 with
    // white and 45 with black.
    const auto blend = [&base](float value) {
        const float a = 0.1F;
        return QColor::fromRgbF(
            base.redF() * (1 - a) + value * a, base.greenF() * (1 - a) + value * a, base.blueF() * (1 - a) + value * a);
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
            && std::abs(a.blue() - b.blue()) <= 3;
    };
    // The grab's corners lie outside the rounded shape.
    EXPECT_FALSE(row->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(row->mask().contains(QPoint(row->width() / 2, row->height() / 2)));
    EXPECT_TRUE(near(border(), blend(1.0F))) << border().name().toStdString();
    SettingsStore::standard().set(KelvoKeys::colorSchemeLight, true);
    // Nothing is rebuilt or told to update between the setting and this grab.
    EXPECT_TRUE(near(border(), blend(0.0F))) << border().name().toStdString();
}

// The modifier puts the view alone in a panel in its place.
TEST_F(TextModifiersTest, RoundContainerTakesTheViewsPlace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* above = new QLabel(QStringLiteral("above"));
    auto* content = new QLabel(QStringLiteral("content"));
    auto* below = new QLabel(QStringLiteral("below"));
    layout->addWidget(above);
    layout->addWidget(content);
    layout->addWidget(below);
    // The view has to be in its layout already, since the panel takes over its parent and its
    // position there.
    MSysRoundedContainerView* panel = ViewExt::sysRoundContainer(content, 8, false);
    EXPECT_EQ(content->parentWidget(), panel);
    EXPECT_EQ(panel->parentWidget(), &window);
    // Index 1 and an unchanged count of 3 show that the panel replaced the view's item; one added
    // at the end would be at index 3.
    EXPECT_EQ(layout->indexOf(panel), 1);
    EXPECT_EQ(layout->count(), 3);
    EXPECT_EQ(panel->padding(), 8);
    EXPECT_FALSE(panel->isHStack());
}

// Scroll areas inside stop scrolling by wheel and keys, and lose their bars.
TEST_F(TextModifiersTest, DisableScrollStopsTheScrollAreasInside)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget;
    // Far more rows than a window 200 high can show, so there is something to scroll.
    for (int i = 0; i < 200; ++i)
        list->addItem(QStringLiteral("row %1").arg(i));
    layout->addWidget(list);
    window.resize(200, 200);
    // Applied to the outer widget once the list is inside it, so the list must be found among its
    // descendants.
    ViewExt::sysDisableScroll(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The scroll range is still there although the bar is hidden. Without it, a value of 0 below
    // would prove nothing.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    const QPointF centre = list->viewport()->rect().center();
    // Qt counts 120 for one notch of a common wheel, so -360 is three notches down. The event goes
    // to the viewport, where a scroll area receives its wheel events.
    QWheelEvent wheel(centre,
        list->viewport()->mapToGlobal(centre),
        QPoint(),
        QPoint(0, -360),
        Qt::NoButton,
        Qt::NoModifier,
        Qt::NoScrollPhase,
        false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    list->setFocus();
    // Page Down in a list moves the current row and scrolls to it, which is a different path from
    // the wheel and has to be stopped too.
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

// A black background of the view's own size.
TEST_F(TextModifiersTest, TestBgBlackFillsTheView)
{
    QLabel label(QStringLiteral("check"));
    label.resize(80, 30);
    ViewExt::testBgBlack(&label);
    // This point and the next lie one pixel in from opposite corners of the 80 x 30 label, so the
    // black must cover the whole view and not only the area behind the text.
    EXPECT_EQ(label.grab().toImage().pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(label.grab().toImage().pixelColor(78, 28), QColor(Qt::black));
}
